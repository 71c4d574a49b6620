# bash completion for morvelan-cli: commands, options, folders after --all (also as
# --all=FOLDER), files elsewhere. Names are offered one per line and quoted by readline
# (compopt -o filenames), so a name with spaces stays one word.

# The options that take their value in the next word when not given as --name=VALUE.
_morvelan_cli_takes_value() {
    case "$1" in
        --*=*) return 1 ;;
        --?*)
            local name
            for name in delete skip insert prefix keyword search replace number fill all; do
                [[ $name == "${1#--}"* ]] && return 0
            done
            return 1 ;;
        -?*)
            # A cluster such as -lp takes the next word when its last option takes a value
            # and nothing follows it.
            local i c
            for ((i = 1; i < ${#1}; i++)); do
                c=${1:i:1}
                if [[ $c == [dsipkSrnfa] ]]; then
                    ((i == ${#1} - 1)) && return 0
                    return 1
                fi
            done
            return 1 ;;
    esac
    return 1
}

# The word as the shell will read it: without its quotes and backslashes, so that
# `my\ ph` and `'my ph` find "my photo.jpg".
_morvelan_cli_dequote() {
    local s=$1 out="" i c
    case $s in
        \'*)
            s=${s#\'}
            REPLY=${s%\'}
            return ;;
        \"*)
            s=${s#\"}
            s=${s%\"} ;;
    esac
    for ((i = 0; i < ${#s}; i++)); do
        c=${s:i:1}
        if [[ $c == \\ ]] && ((i + 1 < ${#s})); then
            ((i++))
            c=${s:i:1}
        fi
        out+=$c
    done
    REPLY=$out
}

# COMPREPLY from compgen, one completion per line: a name may hold spaces.
_morvelan_cli_reply() {
    mapfile -t COMPREPLY < <(compgen "$@")
}

# Files or folders (compgen -f or -d) that begin with the word being completed.
_morvelan_cli_names() {
    _morvelan_cli_dequote "$2"
    _morvelan_cli_reply "$1" -- "$REPLY"
}

_morvelan_cli() {
    local cur prev command="" options_done="" i word
    cur="${COMP_WORDS[COMP_CWORD]}"
    prev="${COMP_WORDS[COMP_CWORD-1]}"

    # --all=FOLDER: bash splits the word at '=' (COMP_WORDBREAKS) or keeps it whole.
    local value_of=""
    if [[ $cur == = && $prev == --* ]]; then
        value_of=$prev
        cur=""
    elif [[ $prev == = ]] && ((COMP_CWORD >= 2)) && [[ ${COMP_WORDS[COMP_CWORD-2]} == --* ]]; then
        value_of=${COMP_WORDS[COMP_CWORD-2]}
    elif [[ $cur == --*=* ]]; then
        value_of=${cur%%=*}
        cur=${cur#*=}
        local whole_word=1
    fi

    # The command is the first word that is no option and no option's value; after "--"
    # every word is a file.
    for ((i = 1; i < COMP_CWORD; i++)); do
        word="${COMP_WORDS[i]}"
        if [[ -z $options_done ]]; then
            if [[ $word == -- ]]; then
                options_done=1
                continue
            fi
            if [[ $word == = ]]; then
                continue
            fi
            if [[ $word == -* ]]; then
                if [[ ${COMP_WORDS[i+1]} != = ]] && _morvelan_cli_takes_value "$word"; then
                    ((i++))
                fi
                continue
            fi
        fi
        if [[ -z $command ]]; then
            command=$word
        fi
    done

    compopt -o filenames 2>/dev/null
    if [[ -n $value_of ]]; then
        case "$value_of" in
            --a*) _morvelan_cli_names -d "$cur" ;;
            *) COMPREPLY=() ;;
        esac
        if [[ -n ${whole_word-} ]]; then
            for i in "${!COMPREPLY[@]}"; do
                COMPREPLY[i]="$value_of=${COMPREPLY[i]}"
            done
        fi
        return
    fi
    if [[ -z $options_done && $prev != -- ]] && [[ $prev == -* ]] && _morvelan_cli_takes_value "$prev"; then
        case "$prev" in
            -a|--a*) _morvelan_cli_names -d "$cur" ;;
            *) COMPREPLY=() ;;
        esac
        return
    fi

    if [[ -z $command ]]; then
        if [[ -z $options_done && $cur == -* ]]; then
            compopt +o filenames 2>/dev/null
            _morvelan_cli_reply -W "--help --version" -- "$cur"
        else
            _morvelan_cli_reply -W "test rename back protocol" -- "$cur"
        fi
        return
    fi

    if [[ -z $options_done && $cur == -* ]]; then
        local options
        case "$command" in
            test) options="--delete --skip --from-left --insert --prefix --keyword
                           --keyword-any-case --search --search-any-case --replace --number
                           --fill --null --all --json --chains --help" ;;
            rename) options="--delete --skip --from-left --insert --prefix --keyword
                             --keyword-any-case --search --search-any-case --replace --number
                             --fill --null --all --json --yes --no-protocol --chains --help" ;;
            back) options="--dry-run --last --yes --json --help" ;;
            *) options="--help" ;;
        esac
        compopt +o filenames 2>/dev/null
        _morvelan_cli_reply -W "$options" -- "$cur"
        return
    fi
    case "$command" in
        back|protocol) _morvelan_cli_names -d "$cur" ;;
        *) _morvelan_cli_names -f "$cur" ;;
    esac
}
complete -F _morvelan_cli morvelan-cli
