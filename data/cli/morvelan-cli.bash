# bash completion for morvelan-cli
_morvelan_cli() {
    local cur prev command i
    cur="${COMP_WORDS[COMP_CWORD]}"
    prev="${COMP_WORDS[COMP_CWORD-1]}"
    command=""
    for ((i = 1; i < COMP_CWORD; i++)); do
        case "${COMP_WORDS[i]}" in
            test|rename|back|protocol) command="${COMP_WORDS[i]}"; break ;;
        esac
    done

    case "$prev" in
        -a|--all)
            COMPREPLY=($(compgen -d -- "$cur"))
            return ;;
        -d|--delete|-s|--skip|-n|--number|-i|--insert|-p|--prefix|-k|--keyword|\
        -S|--search|-r|--replace|-f|--fill)
            return ;;
    esac

    if [[ -z "$command" ]]; then
        if [[ "$cur" == -* ]]; then
            COMPREPLY=($(compgen -W "--help --version" -- "$cur"))
        else
            COMPREPLY=($(compgen -W "test rename back protocol" -- "$cur"))
        fi
        return
    fi

    local options
    case "$command" in
        test) options="--delete --skip --from-left --insert --prefix --keyword
                       --keyword-any-case --search --search-any-case --replace --number
                       --fill --null --all --json --chains --help" ;;
        rename) options="--delete --skip --from-left --insert --prefix --keyword
                         --keyword-any-case --search --search-any-case --replace --number
                         --fill --null --all --json --yes --no-protocol --chains --help" ;;
        back) options="--dry-run --last --yes --json --help" ;;
        protocol) options="--help" ;;
    esac
    if [[ "$cur" == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    elif [[ "$command" == back || "$command" == protocol ]]; then
        COMPREPLY=($(compgen -d -- "$cur"))
    else
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}
complete -o filenames -F _morvelan_cli morvelan-cli
