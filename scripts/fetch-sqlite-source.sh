#!/usr/bin/env bash
# Makes SQLite's amalgamation (sqlite3.c, sqlite3.h) for the Windows trees from Debian's own
# sqlite3 source package, in a cache folder outside the repository, and prints that folder.
# Idempotent: a finished folder is printed at once. Adds a deb-src entry for the machine's Debian
# mirror when apt has none (scripts/debian-source.sh).
#   scripts/fetch-sqlite-source.sh [CACHE_FOLDER]   (default ${XDG_CACHE_HOME:-~/.cache}/kardiv)
set -euo pipefail
cache=${1:-${XDG_CACHE_HOME:-$HOME/.cache}/kardiv}
out=$cache/sqlite3-amalgamation
if [ -s "$out/sqlite3.c" ] && [ -s "$out/sqlite3.h" ]; then
    echo "$out"
    exit 0
fi
source "$(dirname "$0")/debian-source.sh"
work=$cache/sqlite3-source
tree=$(debian_source sqlite3 "$work") || exit 1
if [ ! -s "$tree/sqlite3.c" ]; then
    # The package holds the canonical tree: its makefile generates the amalgamation (with tclsh).
    command -v tclsh >/dev/null || { echo "fetch-sqlite-source: tclsh is needed (Debian package tcl)" >&2; exit 1; }
    build=$work/build
    mkdir -p "$build"
    (cd "$build" && "$tree/configure" --disable-tcl >/dev/null && make -s sqlite3.c sqlite3.h >&2)
    tree=$build
fi
mkdir -p "$out.new"
cp "$tree/sqlite3.c" "$tree/sqlite3.h" "$out.new/"
rm -rf "$out" "$work"
mv "$out.new" "$out"
echo "$out"
