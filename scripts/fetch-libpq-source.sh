#!/usr/bin/env bash
# Builds libpq, PostgreSQL's client library, for a Windows tree from Debian's own postgresql-15
# source package: static, with the pieces of src/port and src/common it needs, in a cache folder
# outside the repository (a build folder per triplet), and prints the folder holding its include/
# and lib/. Idempotent: a finished folder is printed at once. Adds a deb-src entry for the
# machine's Debian mirror when apt has none (scripts/debian-source.sh).
#   scripts/fetch-libpq-source.sh TRIPLET [CACHE_FOLDER]
#   TRIPLET: x86_64-w64-mingw32 or i686-w64-mingw32; CACHE_FOLDER: ${XDG_CACHE_HOME:-~/.cache}/kardiv
set -euo pipefail
triplet=${1:?the mingw-w64 triplet to build for (x86_64-w64-mingw32, i686-w64-mingw32)}
cache=${2:-${XDG_CACHE_HOME:-$HOME/.cache}/kardiv}
out=$cache/libpq-$triplet
if [ -s "$out/lib/libpq.a" ] && [ -s "$out/include/libpq-fe.h" ]; then
    echo "$out"
    exit 0
fi
command -v "$triplet-gcc-posix" >/dev/null ||
    { echo "fetch-libpq-source: $triplet-gcc-posix is needed (Debian's mingw-w64)" >&2; exit 1; }
source "$(dirname "$0")/debian-source.sh"
# One unpacked source serves both triplets' builds; its file "tree" names it once it is whole.
source_folder=$cache/postgresql-source
if [ -s "$source_folder/tree" ] && [ -x "$(cat "$source_folder/tree")/configure" ]; then
    tree=$(cat "$source_folder/tree")
else
    tree=$(debian_source postgresql-15 "$source_folder") || exit 1
    echo "$tree" >"$source_folder/tree"
fi

build=$cache/libpq-build-$triplet
rm -rf "$build"
mkdir -p "$build"
# Only what libpq needs: no server-side libraries, no line editing, no compression. The station
# reaches its server over TCP with a password; GSSAPI and LDAP look-ups are not built.
(cd "$build" && "$tree/configure" --host="$triplet" CC="$triplet-gcc-posix" \
    --without-readline --without-zlib --without-icu --without-llvm --without-lz4 --without-zstd \
    --without-gssapi --without-ldap --without-openssl >configure.log 2>&1) ||
    { tail -n 20 "$build/configure.log" >&2; exit 1; }
# The library's target builds the src/port and src/common libraries it links with too. On
# Windows its libpq.a is the DLL's import library: the static one is made of its objects (all
# but the DLL's version resource).
libpq=$build/src/interfaces/libpq
make -s -C "$libpq" -j"$(nproc)" all-static-lib >&2
objects=$(find "$libpq" -maxdepth 1 -name '*.o' ! -name 'win32ver.o' | sort)
# libpq brings a few pthread functions of its own for Windows, on types of its own; the program
# links the toolchain's winpthreads, whose functions of those names take other types. libpq's are
# renamed in all its objects, so that each side calls its own.
"$triplet-nm" -g --defined-only "$libpq/pthread-win32.o" | awk '$3 ~ /pthread_/ { print $3 }' |
    sed -E 's/^(_?)(.*)$/\1\2 \1kardiv_pq_\2/' >"$build/pthread-names"
[ -s "$build/pthread-names" ] || { echo "fetch-libpq-source: no pthread names in libpq" >&2; exit 1; }
for object in $objects; do
    "$triplet-objcopy" --redefine-syms="$build/pthread-names" "$object"
done

rm -rf "$out.new"
mkdir -p "$out.new/include" "$out.new/lib"
cp "$tree/src/interfaces/libpq/libpq-fe.h" "$tree/src/include/postgres_ext.h" \
    "$build/src/include/pg_config_ext.h" "$out.new/include/"
"$triplet-ar" rcs "$out.new/lib/libpq.a" $objects
cp "$build/src/common/libpgcommon_shlib.a" "$build/src/port/libpgport_shlib.a" "$out.new/lib/"
rm -rf "$out" "$build"
mv "$out.new" "$out"
echo "$out"
