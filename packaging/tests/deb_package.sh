#!/usr/bin/env bash
# Builds the Debian package from a built tree into a scratch directory and checks its control
# fields, its computed dependencies, that every file lands where Debian and desktops look, that
# the binary is hardened and that lintian finds nothing to say. A package that passes is copied
# into KEEP_DIR, for the tests that start it.
set -euo pipefail
config="$1" bindir="$2" id="$3" version="$4" keep_dir="$5"
source "$(dirname "$0")/lib.sh"
rm -rf "$keep_dir"
need_tools cpack dpkg-deb dpkg-shlibdeps dpkg-parsechangelog readelf lintian

(cd "$scratch" && cpack --config "$config" -G DEB -B "$scratch") >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB failed"; }
deb="$scratch/tumbrix_${version}_amd64.deb"
[ -f "$deb" ] || fail "cpack made no $(basename "$deb"); made: $(ls "$scratch")"

dpkg-deb --info "$deb" >"$scratch/info"
field() { sed -n "s/^ $1: //p" "$scratch/info"; }
[ "$(field Package)" = tumbrix ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project is $version"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)', not games"
[ "$(field Architecture)" = amd64 ] || fail "Architecture is '$(field Architecture)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
# dpkg-shlibdeps fills Depends from the libraries the binary links, with minimum versions; SDL2,
# which the game loads itself for its pads, is named by the package and not linked.
depends="$(field Depends)"
for lib in 'libc6 (>= ' 'libglut' 'libsdl2-2.0-0' 'libstdc++6'; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: '$depends'"
done
# A short summary, then a long description of at least one more line.
[ -n "$(field Description)" ] || fail "no short description"
[ "$(sed -n '/^ Description:/,/^ [A-Z][A-Za-z-]*:/p' "$scratch/info" | grep -c '^  ')" -ge 2 ] ||
  fail "the long description is missing"

dpkg-deb --contents "$deb" >"$scratch/contents"
has() { grep -qE "^$1 +root/root +[0-9]+ [0-9-]+ [0-9:]+ \./$2\$" "$scratch/contents"; }
for program in tumbrix tumbrix-menu; do
  has '-rwxr-xr-x' "usr/$bindir/$program" || fail "no executable /usr/$bindir/$program owned by root"
done
grep -qE '^lrwxrwxrwx root/root +0 [0-9-]+ [0-9:]+ \./usr/share/man/man6/tumbrix-menu\.6\.gz -> tumbrix\.6\.gz$' \
  "$scratch/contents" || fail "no /usr/share/man/man6/tumbrix-menu.6.gz linking to the game's manual"
for file in "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml" \
    "usr/share/icons/hicolor/scalable/apps/$id.svg" "usr/share/icons/hicolor/48x48/apps/$id.png" \
    usr/share/man/man6/tumbrix.6.gz usr/share/doc/tumbrix/copyright \
    usr/share/doc/tumbrix/changelog.gz; do
  has '-rw-r--r--' "$file" || fail "no /$file (mode 644, owned by root) in the package"
done
if [ "$bindir" != bin ] && grep -q '\./usr/bin/' "$scratch/contents"; then
  fail "the package also puts something in /usr/bin"
fi
loose="$(grep -vE '^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x) root/root |^lrwxrwxrwx root/root .* -> tumbrix\.6\.gz$' "$scratch/contents" || true)"
[ -z "$loose" ] || fail "entries with unusual modes or owners: $loose"

# The packaged binary is stripped of its debugging symbols.
dpkg-deb -x "$deb" "$scratch/x"
if readelf -S "$scratch/x/usr/$bindir/tumbrix" | grep -q '\.debug_info'; then
  fail "the packaged binary still carries debugging information"
fi
if readelf -d "$scratch/x/usr/$bindir/tumbrix" | grep -q 'NEEDED.*libSDL2'; then
  fail "the packaged binary links SDL2: it should load it only once its window is up"
fi

# The changelog of a native package is changelog.gz, and its newest entry is this version.
zcat "$scratch/x/usr/share/doc/tumbrix/changelog.gz" >"$scratch/changelog"
[ "$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)" = "$version" ] ||
  fail "the changelog's newest entry is $(dpkg-parsechangelog -l "$scratch/changelog" -S Version), the project is $version"

# Lintian's info tags include the missing hardening, so they fail the package too. It warns on
# stderr when run as root, which says nothing about the package.
lintian --fail-on error,warning,info --display-info "$deb" >"$scratch/lintian" 2>"$scratch/lintian.err" ||
  fail "lintian finds fault with the package:
$(cat "$scratch/lintian" "$scratch/lintian.err")"

# Lintian has no tag for a missing stack protector; its hardening tags cover the rest.
readelf --dyn-syms -W "$scratch/x/usr/$bindir/tumbrix" >"$scratch/symbols"
grep -q ' __stack_chk_fail' "$scratch/symbols" ||
  fail "the packaged binary was built without a stack protector"

mkdir -p "$keep_dir" && cp "$deb" "$keep_dir/"
echo "$(basename "$deb") is a complete Debian package, clean for lintian"
