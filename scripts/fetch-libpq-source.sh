#!/usr/bin/env bash
# Builds libpq, PostgreSQL's client library, for a Windows tree from Debian's own postgresql-15
# source package, with TLS from Debian's own openssl source package: static, with the pieces of
# src/port and src/common it needs, in a cache folder outside the repository (a build folder per
# triplet), and prints the folder holding its include/ and lib/ (libpq.a, then the libraries it
# needs in link order). Idempotent: a finished folder is printed at once. Adds a deb-src entry
# for the machine's Debian mirror when apt has none (scripts/debian-source.sh).
#   scripts/fetch-libpq-source.sh TRIPLET [CACHE_FOLDER]
#   TRIPLET: x86_64-w64-mingw32 or i686-w64-mingw32; CACHE_FOLDER: ${XDG_CACHE_HOME:-~/.cache}/kardiv
set -euo pipefail
triplet=${1:?the mingw-w64 triplet to build for (x86_64-w64-mingw32, i686-w64-mingw32)}
cache=${2:-${XDG_CACHE_HOME:-$HOME/.cache}/kardiv}
out=$cache/libpq-$triplet
if [ -s "$out/lib/libpq.a" ] && [ -s "$out/lib/libssl.a" ] && [ -s "$out/include/libpq-fe.h" ]; then
    echo "$out"
    exit 0
fi
command -v "$triplet-gcc-posix" >/dev/null ||
    { echo "fetch-libpq-source: $triplet-gcc-posix is needed (Debian's mingw-w64)" >&2; exit 1; }
source "$(dirname "$0")/debian-source.sh"
# unpacked PACKAGE: the package's source tree, unpacked once for both triplets' builds; the file
# "tree" beside it names it once it is whole.
unpacked() {
    local folder=$cache/$1-source tree
    if [ -s "$folder/tree" ] && [ -d "$(cat "$folder/tree")" ]; then
        cat "$folder/tree"
        return 0
    fi
    tree=$(debian_source "$1" "$folder") || return 1
    echo "$tree" >"$folder/tree"
    echo "$tree"
}
tree=$(unpacked postgresql-15)
openssl_tree=$(unpacked openssl)
# The x86 target's assembler pieces come out with relocations that mingw-w64's assembler cannot
# represent: that build is made of C alone. It is declared XP's API, whose locks it then uses,
# so that the x86 programs that have to load on Windows XP may link it (libpq's own imports are
# all there on XP).
case $triplet in
x86_64-*) openssl_target=(mingw64) ;;
*) openssl_target=(mingw no-asm -D_WIN32_WINNT=0x0501) ;;
esac

build=$cache/libpq-build-$triplet
rm -rf "$build"
mkdir -p "$build/openssl"
# OpenSSL's libraries alone, static. It reads its configuration file from a folder that only
# administrators may write to, so that no user of the computer plants one for the station.
ssl=$build/openssl/installed
(cd "$build/openssl" && "$openssl_tree/Configure" "${openssl_target[@]}" no-shared no-tests \
    no-module no-engine no-dso --cross-compile-prefix="$triplet-" --prefix="$ssl" --libdir=lib \
    --openssldir="C:/Program Files/Common Files/SSL" >configure.log 2>&1 &&
    make -s -j"$(nproc)" build_libs >make.log 2>&1 && make -s install_dev >install.log 2>&1) ||
    { tail -n 20 "$build/openssl/"*.log >&2; exit 1; }

# Only what libpq needs: no server-side libraries, no line editing, no compression. The station
# reaches its server over TCP with a password, over TLS; GSSAPI and LDAP look-ups are not built.
(cd "$build" && "$tree/configure" --host="$triplet" CC="$triplet-gcc-posix" \
    --without-readline --without-zlib --without-icu --without-llvm --without-lz4 --without-zstd \
    --without-gssapi --without-ldap --with-ssl=openssl CPPFLAGS="-I$ssl/include" \
    LDFLAGS="-L$ssl/lib" LIBS="-lcrypt32 -lws2_32" >configure.log 2>&1) ||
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
cp "$build/src/common/libpgcommon_shlib.a" "$build/src/port/libpgport_shlib.a" \
    "$ssl/lib/libssl.a" "$ssl/lib/libcrypto.a" "$out.new/lib/"
rm -rf "$out" "$build"
mv "$out.new" "$out"
echo "$out"
