#!/usr/bin/env bash
# The Debian package that CPack builds: it holds the programs, the colour file, the manual
# page, the desktop entry with its icon and the licence, depends on the packages of the
# libraries the programs link, and its desktop entry passes desktop-file-validate.
#   bash debian_package_test.sh BIN_DIR DATA_DIR
set -uo pipefail
build="$(cd "$1/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"; echo "FAIL: cpack (build the default target first)"; exit 1
fi
shopt -s nullglob
packages=("$work"/cartolux_*.deb)
[ "${#packages[@]}" -eq 1 ] || { ls "$work"; echo "FAIL: expected one cartolux_*.deb"; exit 1; }
deb="${packages[0]}"

dpkg-deb --contents "$deb" | awk '{print $NF}' >"$work/contents.txt"
expected=(./usr/bin/cartolux-render ./usr/share/cartolux/blockcolor.conf
          ./usr/share/cartolux/blockvariants.conf ./usr/share/cartolux/biomecolor.conf
          ./usr/share/man/man1/cartolux-render.1.gz ./usr/share/doc/cartolux/copyright
          ./usr/share/bash-completion/completions/cartolux-render)
gui=false
if grep -q '^CARTOLUX_GUI:BOOL=ON' "$build/CMakeCache.txt"; then
    gui=true
    expected+=(./usr/bin/cartolux ./usr/share/applications/cartolux.desktop
               ./usr/share/icons/hicolor/256x256/apps/cartolux.png)
fi
for path in "${expected[@]}"; do
    grep -qxF "$path" "$work/contents.txt" || fail "the package lacks $path"
done
grep -q '^\./usr/local/' "$work/contents.txt" && fail "the package installs under /usr/local"

[ "$(dpkg-deb --field "$deb" Package)" = cartolux ] || fail "package name"
depends=$(dpkg-deb --field "$deb" Depends)
for library in libc6 zlib1g libpng16-16 libjs-leaflet; do
    grep -q "\b$library\b" <<<"$depends" || fail "Depends lacks $library: $depends"
done
if $gui; then
    grep -q '\blibsdl2-2.0-0\b' <<<"$depends" || fail "Depends lacks the SDL library: $depends"
fi
[ "$(dpkg-deb --field "$deb" Description | wc -l)" -gt 2 ] || fail "the description has no long text"

dpkg-deb --extract "$deb" "$work/root"
grep -q "Permission is hereby granted" "$work/root/usr/share/doc/cartolux/copyright" || fail "no licence text"
if $gui; then
    desktop-file-validate "$work/root/usr/share/applications/cartolux.desktop" || fail "desktop-file-validate"
    grep -qx 'Exec=cartolux' "$work/root/usr/share/applications/cartolux.desktop" || fail "Exec line"
    # The PNG header's IHDR chunk holds width and height as big-endian 32-bit numbers.
    size=$(od -An -tx1 -j16 -N8 "$work/root/usr/share/icons/hicolor/256x256/apps/cartolux.png" | tr -d ' \n')
    [ "$size" = 0000010000000100 ] || fail "the icon is not 256 x 256 ($size)"
fi

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "all package checks passed"
