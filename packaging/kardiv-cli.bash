# Tab completion for kardiv-cli: the commands, each command's options (as its option table has
# them: a test holds this file to it), .tvk scripts where a script is taken, .tvk scripts and
# settings .json files for edit's load=, and for --port the ports of the readers plugged in now.
_kardiv_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    local commands="list watch edit read program check monitor preview doctor encode crc provision report --help"
    if [ "$COMP_CWORD" -eq 1 ]; then
        mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
        return
    fi
    case $prev in
    --port)
        # The readers' ports as kardiv-cli itself finds them, then any serial device.
        local ports
        ports=$("${COMP_WORDS[0]}" list 2>/dev/null | grep -o '/dev/[^ ,;()]*')
        mapfile -t COMPREPLY < <(compgen -W "$ports" -- "$cur")
        [ ${#COMPREPLY[@]} -gt 0 ] || mapfile -t COMPREPLY < <(compgen -G "${cur:-/dev/tty}*")
        return
        ;;
    --model)
        mapfile -t COMPREPLY < <(compgen -W "VRN-418 VRK-652" -- "$cur")
        return
        ;;
    --print)
        mapfile -t COMPREPLY < <(compgen -W "json settings tvk block" -- "$cur")
        return
        ;;
    --trace | --db | --html | --backup | --spool | --slots)
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        return
        ;;
    --layout)
        mapfile -t COMPREPLY < <(compgen -W "br us us(intl) pt de fr" -- "$cur")
        return
        ;;
    --vid | --firmware | --seconds | --count | --station | --card | --lot | --operator | --since | --until | --script)
        return
        ;;
    esac
    local options=""
    case ${COMP_WORDS[1]} in
    list | watch) options="--vid --json" ;;
    doctor) options="--vid" ;;
    edit) options="--firmware --model --print load= apply= click= preset= key=" ;;
    read) options="--port --model --firmware --vid --print --trace" ;;
    program | check) options="--port --model --firmware --vid --trace" ;;
    monitor) options="--port --model --firmware --vid --plain --seconds --trace" ;;
    preview) options="--port --layout --card --model --firmware --vid" ;;
    encode) options="--hid --vcp" ;;
    provision) options="--db --count --once-per-serial --vid --station --spool --slots --lot --operator" ;;
    report) options="--db --csv --json --summary --html --backup --rework --since --until --station --script --lot" ;;
    esac
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    case ${COMP_WORDS[1]} in
    program | check | preview | provision) mapfile -t -O ${#COMPREPLY[@]} COMPREPLY < <(compgen -o plusdirs -f -X '!*.[tT][vV][kK]' -- "$cur") ;;
    edit)
        if [[ $cur == load=* ]]; then
            mapfile -t COMPREPLY < <( (
                compgen -f -X '!*.[tT][vV][kK]' -- "${cur#load=}"
                compgen -f -X '!*.[jJ][sS][oO][nN]' -- "${cur#load=}"
            ) | sed 's/^/load=/')
        fi
        ;;
    esac
}
complete -o filenames -F _kardiv_cli kardiv-cli
