# Bash completion of cartolux-render. Option names come from the program's own --help, so
# they follow it; the values of --type and --mode are the ones it accepts.
_cartolux_render() {
    local current previous
    current="${COMP_WORDS[COMP_CWORD]}"
    previous="${COMP_WORDS[COMP_CWORD-1]}"
    case "$previous" in
        -t|--type)
            mapfile -t COMPREPLY < <(compgen -W "image image_direct direct region map chunk tiny_chunk tiny_region web" -- "$current")
            return ;;
        -m|--mode)
            mapfile -t COMPREPLY < <(compgen -W "default gray color" -- "$current")
            return ;;
        -c|--colors)
            mapfile -t COMPREPLY < <(compgen -f -- "$current")
            return ;;
        --scale)
            mapfile -t COMPREPLY < <(compgen -W "1 2 4 8 16 32 64" -- "$current")
            return ;;
        -d|--dimension|-s|--slice|--height-line|-j|--threads|--area|--background|--grid)
            return ;;
    esac
    if [[ "$current" == -* ]]; then
        local options
        options=$("${COMP_WORDS[0]}" --help 2>/dev/null | grep -oE -- '(^|[ ,])--?[a-z][a-z-]*' | tr -d ' ,')
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$current")
        return
    fi
    mapfile -t COMPREPLY < <(compgen -f -- "$current")
}
complete -o filenames -F _cartolux_render cartolux-render
