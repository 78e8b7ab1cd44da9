#!/usr/bin/env bash
# Builds the board's Debian package from a built tree and checks it: its fields and computed
# dependencies, the program, manual and systemd unit where Debian looks for them, the unit run
# as a user of its own and left disabled (no maintainer script enables it), nothing of the game
# in it, and nothing for lintian to say.
#
#   packaging/board/check_deb.sh BUILD_DIR VERSION
set -euo pipefail
build="$1" version="$2"
source "$(dirname "$0")/../tests/lib.sh"
need_tools dpkg-deb dpkg-shlibdeps lintian strip
deb="$("$(dirname "$0")/make_deb.sh" "$build" "$version" "$scratch")"
[ -f "$deb" ] || fail "make_deb.sh made no package"

dpkg-deb --info "$deb" >"$scratch/info"
field() { sed -n "s/^ $1: //p" "$scratch/info"; }
[ "$(field Package)" = tumbrix-board ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project is $version"
for lib in 'libc6 (>= ' libsqlite3 libpq5 libssl3 libicu; do
  [[ "$(field Depends)" == *"$lib"* ]] || fail "Depends lacks $lib: '$(field Depends)'"
done
dpkg-deb --ctrl-tarfile "$deb" | tar -t >"$scratch/control"
! grep -qE 'postinst|prerm|postrm' "$scratch/control" || fail "a maintainer script would start the service"

dpkg-deb --contents "$deb" >"$scratch/contents"
for file in usr/bin/tumbrix-board usr/share/man/man8/tumbrix-board.8.gz lib/systemd/system/tumbrix-board.service \
    usr/share/doc/tumbrix-board/copyright usr/share/doc/tumbrix-board/changelog.gz \
    usr/share/doc/tumbrix-board/examples/nginx-site.conf; do
  grep -qE " root/root .* \./$file\$" "$scratch/contents" || fail "no /$file owned by root in the package"
done
! grep -qE '\./usr/(games|bin)/tumbrix$' "$scratch/contents" || fail "the game is in the board's package"

dpkg-deb -x "$deb" "$scratch/x"
unit="$scratch/x/lib/systemd/system/tumbrix-board.service"
grep -q '^DynamicUser=yes$' "$unit" || fail "the unit does not run the board as a user of its own"
grep -q '^ExecStart=/usr/bin/tumbrix-board ' "$unit" || fail "the unit does not start /usr/bin/tumbrix-board"
"$scratch/x/usr/bin/tumbrix-board" --version | grep -qx "tumbrix-board $version" ||
  fail "the packaged program does not say its version"

lintian --fail-on error,warning,info --display-info "$deb" >"$scratch/lintian" 2>"$scratch/lintian.err" ||
  fail "lintian finds fault with the package:
$(cat "$scratch/lintian" "$scratch/lintian.err")"
echo "$(basename "$deb") is a complete Debian package, clean for lintian"
