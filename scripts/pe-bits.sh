#!/usr/bin/env bash
# Prints 32 or 64: the bitness of a Windows program, from the machine field of its PE header.
#   pe-bits.sh PROGRAM
set -euo pipefail
le() { od -An -t u"$2" -j "$1" -N "$2" "$program" | tr -d ' '; }
program=$1
header=$(le 60 4)
case $(le $((header + 4)) 2) in
332) echo 32 ;;    # i386
34404) echo 64 ;;  # x86-64
*) echo "not an x86 or x64 Windows program: $program" >&2 && exit 1 ;;
esac
