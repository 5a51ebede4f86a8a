#!/usr/bin/env bash
# The files the package installs beside the programs: the menu entry passes the desktop-entry
# checker, the man pages render without a groff warning and name every command kardiv-cli has,
# and Tab completion offers those commands, the options of each and only .tvk scripts to program.
#   package_files_test.sh PACKAGING_DIR KARDIV_CLI
set -euo pipefail
dir=$1
cli=$2
fail() {
    echo "$*" >&2
    exit 1
}
for tool in desktop-file-validate man; do
    if ! command -v $tool >/dev/null; then
        echo "skipped: $tool is not installed (scripts/setup-deps.sh installs it)"
        exit 77
    fi
done

desktop-file-validate "$dir/kardiv.desktop" || fail "desktop entry refused"

for page in "$dir"/man/*.1; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page: $warnings"
    LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null | grep -q '^NAME' ||
        fail "$page: no NAME section"
done

# The commands as kardiv-cli's own usage lists them: "  name [..." or "  name --..." or "  name ARG".
mapfile -t commands < <("$cli" --help | sed -nE 's/^  ([a-z]+) (\[|--|[A-Z]).*/\1/p')
[ ${#commands[@]} -gt 0 ] || fail "no commands found in kardiv-cli --help"

# shellcheck source=/dev/null
source "$dir/kardiv-cli.bash"
complete_line() { # the words typed; the last one is the one being completed
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _kardiv_cli
    printf '%s\n' "${COMPREPLY[@]}"
}
offered=$(complete_line kardiv-cli '')
for command in "${commands[@]}"; do
    grep -qx "$command" <<<"$offered" || fail "completion does not offer '$command'"
    grep -qE "^\\\\fB$command(\\\\| )" "$dir/man/kardiv-cli.1" || fail "kardiv-cli.1 does not describe '$command'"
done

scripts=$(mktemp -d)
trap 'rm -rf "$scripts"' EXIT
touch "$scripts/loja.tvk" "$scripts/CAIXA.TVK" "$scripts/notas.txt" "$scripts/ajustes.json"
cases=(
    # words typed|what must be offered, space separated|what must not be
    "kardiv-cli pro|program|"
    "kardiv-cli read --|--port --model --firmware --print --trace|--plain"
    "kardiv-cli monitor --p|--port --plain|--print"
    "kardiv-cli read --model |VRN-418 VRK-652|"
    "kardiv-cli edit --print |json settings tvk block|"
    "kardiv-cli read --print |json settings tvk block|"
    "kardiv-cli list --|--vid --json|--port"
    "kardiv-cli watch --j|--json|"
    "kardiv-cli program --port /dev/ttyACM0 $scripts/|$scripts/loja.tvk $scripts/CAIXA.TVK|$scripts/notas.txt"
    "kardiv-cli edit load=$scripts/l|load=$scripts/loja.tvk|"
    "kardiv-cli edit load=$scripts/|load=$scripts/loja.tvk load=$scripts/CAIXA.TVK load=$scripts/ajustes.json|load=$scripts/notas.txt"
    "kardiv-cli check --port /dev/ttyACM0 $scripts/|$scripts/loja.tvk|$scripts/notas.txt"
    "kardiv-cli doctor --|--vid|--port"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r typed wanted unwanted <<<"$entry"
    read -ra words <<<"$typed"
    [[ $typed == *' ' ]] && words+=('')
    offered=$(complete_line "${words[@]}")
    for word in $wanted; do
        grep -qxF -- "$word" <<<"$offered" || fail "'$typed' does not offer $word: $offered"
    done
    for word in $unwanted; do
        if grep -qxF -- "$word" <<<"$offered"; then fail "'$typed' offers $word"; fi
    done
done
