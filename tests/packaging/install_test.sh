#!/usr/bin/env bash
# `cmake --install` into a temporary DESTDIR: every file lands where a Linux system looks for
# it, and the installed cartolux-render, started from an unrelated folder, finds its colour
# file through the installed layout alone. Its manual page and completion follow its --help.
#   bash install_test.sh BIN_DIR DATA_DIR
set -uo pipefail
build="$(cd "$1/.." && pwd)"
demo="$(cd "$2/../.." && pwd)/data/demo-world"
work="$(cd "$(mktemp -d)" && pwd -P)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
    cat "$work/install.log"; echo "FAIL: cmake --install (build the default target first)"; exit 1
fi
root="$work/stage/usr"
render="$root/bin/cartolux-render"

installed=(bin/cartolux-render share/cartolux/blockcolor.conf share/cartolux/blockvariants.conf
           share/cartolux/biomecolor.conf share/man/man1/cartolux-render.1.gz
           share/bash-completion/completions/cartolux-render share/doc/cartolux/copyright)
if grep -q '^CARTOLUX_GUI:BOOL=ON' "$build/CMakeCache.txt"; then
    installed+=(bin/cartolux share/applications/cartolux.desktop share/icons/hicolor/256x256/apps/cartolux.png)
fi
for file in "${installed[@]}"; do
    [ -s "$root/$file" ] || fail "$file is not installed"
done
[ ! -e "$root/bin/blockcolor.conf" ] || fail "the colour file is installed beside the programs"

# Rendering from another folder: nothing of the build tree is reachable from here.
mkdir "$work/elsewhere" && cd "$work/elsewhere"
"$render" -q -j 2 "$demo" map.png 2>err.txt || { cat err.txt; fail "the installed renderer failed"; }
[ "$(head -c 8 map.png | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "map.png is not a PNG"

# Biome colours come from the installed biome colour file.
"$render" -j 2 --biome-colors "$demo" biomes.png >out.txt 2>&1 || { cat out.txt; fail "--biome-colors failed"; }
grep -q "Biome colours off" out.txt && { cat out.txt; fail "the installed biome colour file was not found"; }
cmp -s map.png biomes.png && fail "--biome-colors drew the same map as without it"

# A colour file given by the user wins over the installed one.
echo "minecraft:grass_block = ff0000" >user.conf
"$render" -q -j 2 -c user.conf "$demo" user.png 2>err.txt || { cat err.txt; fail "render with --colors failed"; }
cmp -s map.png user.png && fail "--colors user.conf drew the same map as the installed colours"

# Without any colour file the render stops with a message instead of drawing an empty map.
mv "$root/share/cartolux/blockcolor.conf" "$work/moved.conf"
"$render" -q "$demo" none.png 2>err.txt
status=$?
[ "$status" -eq 1 ] || fail "no colour file: exit status $status, expected 1"
grep -q "no block colour file: blockcolor.conf is in none of \[$root/bin, $root/share/cartolux\]" err.txt ||
    { cat err.txt; fail "no colour file: unclear message"; }
[ ! -e none.png ] || fail "no colour file: a picture was written"
mv "$work/moved.conf" "$root/share/cartolux/blockcolor.conf"

# Every option of --help is described in the manual page.
options=$("$render" --help | grep -oE -- '(^|[ ,])--?[a-z][a-z-]*' | tr -d ' ,' | sort -u)
[ -n "$options" ] || fail "no options found in --help"
manual=$(gzip -dc "$root/share/man/man1/cartolux-render.1.gz" | sed 's/\\-/-/g')
grep -q '^\.TH CARTOLUX-RENDER "1"' <<<"$manual" || fail "the manual page has no section 1 title"
for option in $options; do
    grep -qE -- "(^|[^a-z-])$option([^a-z-]|$)" <<<"$manual" || fail "the manual page lacks $option"
done

# Completion: option names from --help, and only values the program accepts.
complete_words() {
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _cartolux_render; printf "%s\n" "${COMPREPLY[@]}"' \
        _ "$root/share/bash-completion/completions/cartolux-render" "$@"
}
[ "$(complete_words "$render" --th)" = "--threads" ] || fail "completion of --th"
[ "$(complete_words "$render" --height-)" = "$(printf -- '--height-gradient\n--height-line')" ] ||
    fail "completion of --height-"
for option in --type --mode; do
    values=$(complete_words "$render" "$option" "")
    [ -n "$values" ] || fail "no completion for the values of $option"
    for value in $values; do
        "$render" "$option" "$value" "$work/no-world" out.png >/dev/null 2>&1
        [ $? -ne 2 ] || fail "completion offers $option $value, which the program refuses"
    done
done

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "all install checks passed"
