# bash completion for volutrak-cli. The commands, their options and what their arguments are
# (a medium's name, a drive) are read from the tool's own help, the medium names from "volutrak-cli list" and the drive letters from
# "volutrak-cli drives", so that the completion always matches the tool it runs.

_volutrak_cli_help() {
    "$1" --help 2>/dev/null
}

# The commands of the help's "Befehle:" block.
_volutrak_cli_commands() {
    _volutrak_cli_help "$1" | awk '/^Befehle:/ { on = 1; next } on && /^$/ { exit }
                                   on && /^  [a-z]/ { print $1 }'
    echo help
}

# The options named in one command's block of the help.
_volutrak_cli_options() {
    _volutrak_cli_help "$1" | awk -v cmd="$2" '
        /^  [a-z]/ { on = ($1 == cmd) }
        /^[^ ]/ || /^$/ { on = 0 }
        on { line = $0
             while (match(line, /--[a-z][a-z-]*/)) {
                 print substr(line, RSTART, RLENGTH); line = substr(line, RSTART + RLENGTH) } }' |
        sort -u
}

# The name the help gives to a command's argument at a position (0 first): BEZEICHNUNG,
# LAUFWERK: ...; options and the brackets of an optional argument left out.
_volutrak_cli_argument() {
    _volutrak_cli_help "$1" | awk -v cmd="$2" -v n="$3" '
        /^  [a-z]/ && $1 == cmd {
            k = 0
            for (i = 2; i <= NF; i++) {
                if ($i ~ /^\[?-/) continue
                if (k++ == n) { gsub(/[][]/, "", $i); print $i; exit }
            }
        }'
}

# Adds the words of the list (one per line) that begin with the prefix, quoted for the shell.
_volutrak_cli_offer() {
    local prefix=$1 word
    while IFS= read -r word; do
        [[ -n $word && $word == "$prefix"* ]] && COMPREPLY+=("$(printf '%q' "$word")")
    done
}

_volutrak_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local prog=${COMP_WORDS[0]} command="" word i
    local -a catalog=() positional=()
    COMPREPLY=()
    [[ $prog == "~/"* ]] && prog=$HOME/${prog#"~/"}

    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        case $word in
        -C | --catalog) catalog=(-C "${COMP_WORDS[i + 1]/#\~/$HOME}") && ((i++)) ;;
        -C?* | --catalog=*) catalog=("$word") ;;
        --remark | --descriptions | --media | --format | --drive) ((i++)) ;;
        -*) ;;
        *) if [[ -z $command ]]; then command=$word; else positional+=("$word"); fi ;;
        esac
    done

    # What the user typed so far, without the shell's quoting.
    local typed=${cur#[\"\']}
    typed=${typed//\\/}

    case $prev in
    -C | --catalog)
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
        return ;;
    --remark) return ;;
    --descriptions)
        _volutrak_cli_offer "$typed" < <(printf '%s\n' yes no)
        return ;;
    --format)
        _volutrak_cli_offer "$typed" < <(printf '%s\n' csv html)
        return ;;
    --drive)
        _volutrak_cli_offer "$typed" < <("$prog" drives 2>/dev/null | cut -f1)
        return ;;
    --media)
        # A comma-separated list: complete its last name.
        local done=${typed%,*} last=${typed##*,}
        [[ $typed == *,* ]] && done=$done, || done=""
        local quoted
        while IFS= read -r word; do
            [[ -n $word && $word == "$last"* ]] || continue
            quoted=$(printf '%q' "$done$word")
            COMPREPLY+=("${quoted//\\,/,}")
        done < <("$prog" "${catalog[@]}" list 2>/dev/null | cut -f1)
        compopt -o nospace 2>/dev/null
        return ;;
    esac

    if [[ $cur == -* ]]; then
        if [[ -z $command ]]; then
            _volutrak_cli_offer "$cur" < <(printf '%s\n' -C --catalog --help --version)
        else
            _volutrak_cli_offer "$cur" < <(_volutrak_cli_options "$prog" "$command"; echo --help)
        fi
        return
    fi

    if [[ -z $command ]]; then
        _volutrak_cli_offer "$typed" < <(_volutrak_cli_commands "$prog")
        return
    fi
    # A medium's name first names a medium of the catalog (add's second argument is a new one).
    case ${#positional[@]}:$(_volutrak_cli_argument "$prog" "$command" ${#positional[@]}) in
    *:LAUFWERK:) _volutrak_cli_offer "$typed" < <("$prog" drives 2>/dev/null | cut -f1) ;;
    0:BEZEICHNUNG) _volutrak_cli_offer "$typed" < <("$prog" "${catalog[@]}" list 2>/dev/null | cut -f1) ;;
    esac
}

complete -F _volutrak_cli volutrak-cli
