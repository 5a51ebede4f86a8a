#!/usr/bin/env bash
# Makes SQLite's amalgamation (sqlite3.c, sqlite3.h) for the Windows trees from Debian's own
# sqlite3 source package, in a cache folder outside the repository, and prints that folder.
# Idempotent: a finished folder is printed at once. Adds a deb-src entry for the machine's Debian
# mirror when apt has none, since apt-get source needs one; needs root (or sudo) only then.
#   scripts/fetch-sqlite-source.sh [CACHE_FOLDER]   (default ${XDG_CACHE_HOME:-~/.cache}/kardiv)
set -euo pipefail
cache=${1:-${XDG_CACHE_HOME:-$HOME/.cache}/kardiv}
out=$cache/sqlite3-amalgamation
if [ -s "$out/sqlite3.c" ] && [ -s "$out/sqlite3.h" ]; then
    echo "$out"
    exit 0
fi
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo

has_deb_src() {
    grep -rqsE '^(deb-src[[:space:]]|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/
}
if ! has_deb_src; then
    # The source entries beside the machine's own Debian entries: same mirror, suites, keys. A
    # container image has them in deb822 form, a machine set up by Debian's installer in the
    # classic one-line sources.list.
    src=/etc/apt/sources.list.d/debian.sources
    if [ -f "$src" ]; then
        awk 'BEGIN { RS = ""; ORS = "\n\n" } /URIs:[^\n]*debian/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' \
            "$src" | $sudo tee /etc/apt/sources.list.d/kardiv-deb-src.sources >/dev/null
    elif grep -qsE '^[[:space:]]*deb[[:space:]].*/debian(-security)?/?[[:space:]]' /etc/apt/sources.list; then
        sed -nE 's/^[[:space:]]*deb([[:space:]].*\/debian(-security)?\/?[[:space:]])/deb-src\1/p' \
            /etc/apt/sources.list | $sudo tee /etc/apt/sources.list.d/kardiv-deb-src.list >/dev/null
    else
        echo "fetch-sqlite-source: apt's sources name no Debian archive to take the source from" >&2
        exit 1
    fi
    $sudo apt-get update -qq >&2
fi

work=$cache/sqlite3-source
rm -rf "$work"
mkdir -p "$work"
(cd "$work" && apt-get source -qq sqlite3 >&2)
tree=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'sqlite3-*' | head -n1)
[ -n "$tree" ] || { echo "fetch-sqlite-source: apt-get source sqlite3 gave no source tree" >&2; exit 1; }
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
