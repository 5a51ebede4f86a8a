#!/usr/bin/env bash
# The Windows and the Linux window show the same texts in the model's controls: the lists their
# window tests write ("name text") after putting a read-back's raw bytes into delimiter fields
# are the same, line by line.
set -euo pipefail
qt=$1
win32=$2
if [ ! -s "$qt" ]; then
    echo "no texts of the Linux window at $qt (the native tree's window tests write them)"
    exit 77
fi
if [ ! -s "$win32" ]; then
    echo "no texts of the Windows window at $win32"
    exit 1
fi
if ! diff -u --label "Linux window" --label "Windows window" "$qt" "$win32"; then
    echo "the two windows show different texts (lines above)"
    exit 1
fi
echo "$(wc -l <"$qt") controls show the same text"
