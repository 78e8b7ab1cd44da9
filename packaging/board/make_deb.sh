#!/usr/bin/env bash
# Builds the board's own Debian package, tumbrix-board_VERSION_amd64.deb, from a built tree:
# the program (stripped), its manual, its systemd unit and an nginx site to put it behind TLS (installed, not enabled: an operator
# starts it with systemctl enable --now tumbrix-board), its changelog and copyright, and the
# built page when PAGE_DIR is given. The game's package stays the game alone.
#
#   packaging/board/make_deb.sh BUILD_DIR VERSION OUT_DIR [PAGE_DIR]
set -euo pipefail
build="$1" version="$2" out="$3" page="${4:-}"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(mktemp -d "${TMPDIR:-/tmp}/tumbrix-board-deb.XXXXXX")"
trap 'rm -rf "$root"' EXIT
doc="$root/usr/share/doc/tumbrix-board"

install -D -m 755 "$build/board/tumbrix-board" "$root/usr/bin/tumbrix-board"
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$root/usr/bin/tumbrix-board"
install -d -m 755 "$root/usr/share/man/man8" "$doc" "$root/lib/systemd/system"
sed "s/@PROJECT_VERSION@/$version/" "$here/tumbrix-board.8" | gzip -9n >"$root/usr/share/man/man8/tumbrix-board.8.gz"
gzip -9nc "$here/changelog" >"$doc/changelog.gz"
install -m 644 "$here/../../LICENSE" "$doc/copyright"
install -m 644 "$here/tumbrix-board.service" "$root/lib/systemd/system/tumbrix-board.service"
install -D -m 644 "$here/nginx-site.conf" "$doc/examples/nginx-site.conf"
if [ -n "$page" ]; then
  install -d -m 755 "$root/usr/share/tumbrix-board/page"
  find "$page" -maxdepth 1 -type f \( -name '*.html' -o -name '*.js' -o -name '*.wasm' -o -name '*.webmanifest' \
    -o -name '*.png' -o -name '*.svg' \) -exec install -m 644 {} "$root/usr/share/tumbrix-board/page/" \;
fi
# The board is a systemd service; a system without systemd starts it by hand.
install -D -m 644 "$here/lintian-overrides" "$root/usr/share/lintian/overrides/tumbrix-board"
chmod -R u+rwX,go+rX,go-w "$root"

# The dependencies from the libraries the program links, as Debian's tools find them.
mkdir -p "$root/DEBIAN" "$root/debian"
printf 'Source: tumbrix-board\n\nPackage: tumbrix-board\nArchitecture: amd64\n' >"$root/debian/control"
depends="$(cd "$root" && dpkg-shlibdeps -O usr/bin/tumbrix-board 2>/dev/null | sed -n 's/^shlibs:Depends=//p')"
rm -rf "$root/debian"
size="$(du -k -s --exclude=DEBIAN "$root" | cut -f1)"
cat >"$root/DEBIAN/control" <<CONTROL
Package: tumbrix-board
Version: $version
Section: net
Priority: optional
Architecture: amd64
Depends: $depends
Suggests: nginx
Installed-Size: $size
Maintainer: The Tumbrix developers <tumbrix@example.org>
Homepage: https://github.com/tumbrix/tumbrix
Description: ranking server for Tumbrix's daily game
 tumbrix-board ranks each day's game of the Tumbrix falling-block puzzle
 game. Players send the recording of their game, never its score: the board
 replays it through the game's own rules and ranks the score that comes out.
 It keeps the games in SQLite or PostgreSQL, serves the game's page and the
 day's ranking, and ships a systemd unit that is not enabled by default and
 an nginx site that puts it behind TLS.
CONTROL
(cd "$root" && find usr lib -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
mkdir -p "$out"
dpkg-deb --root-owner-group -Zxz --build "$root" "$out/tumbrix-board_${version}_amd64.deb" >/dev/null
echo "$out/tumbrix-board_${version}_amd64.deb"
