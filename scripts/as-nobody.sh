#!/usr/bin/env bash
# Runs a program as an ordinary user: as nobody when started by root (CI), who would otherwise
# pass checks that only bind other users; as the user itself otherwise.
#   as-nobody.sh [NAME=VALUE...] PROGRAM [ARGUMENT...]
# The assignments are made in the program's environment. As nobody, the program runs from a copy
# in a folder of its own that nobody may enter: a checkout often sits where only its owner may
# (root's home folder is 700), and nobody could not even start the program there.
set -euo pipefail
assignments=()
while [ $# -gt 0 ] && [[ $1 == [A-Za-z_]*=* ]]; do
    assignments+=("$1")
    shift
done
program=${1:?usage: as-nobody.sh [NAME=VALUE...] PROGRAM [ARGUMENT...]}
shift
if [ "$(id -u)" -ne 0 ]; then
    exec env "${assignments[@]}" "$program" "$@"
fi
copy=$(mktemp -d "${TMPDIR:-/tmp}/kardiv-as-nobody.XXXXXX")
trap 'rm -rf "$copy"' EXIT
chmod 755 "$copy"
cp "$program" "$copy/"
status=0
setpriv --reuid=65534 --regid=65534 --clear-groups \
    env "${assignments[@]}" "$copy/$(basename "$program")" "$@" || status=$?
exit "$status"
