#!/usr/bin/env bash
# The archive the fresh-root test takes from apt's sources, in the forms a Debian 12 machine has.
set -uo pipefail
source "$(dirname "$0")/debian_mirror.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
# case NAME EXPECTED FILE=TEXT...: an apt folder holding those files, and the mirror it gives.
case_of() {
    local name=$1 expected=$2
    shift 2
    local apt=$work/$name
    mkdir -p "$apt/sources.list.d"
    local entry
    for entry in "$@"; do
        printf '%b' "${entry#*=}" >"$apt/${entry%%=*}"
    done
    local got
    got=$(debian_mirror "$apt")
    if [ "$got" != "$expected" ]; then
        echo "FAILED: $name: got '$got', expected '$expected'"
        failed=1
    fi
}
case_of deb822 http://deb.debian.org/debian \
    'sources.list.d/debian.sources=Types: deb\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-updates\n\nTypes: deb\nURIs: http://deb.debian.org/debian-security\nSuites: bookworm-security\n'
case_of deb822-several http://ftp.br.debian.org/debian \
    'sources.list.d/debian.sources=Types: deb\nURIs: cdrom:/media http://ftp.br.debian.org/debian/\nSuites: bookworm\n'
case_of installer http://ftp.br.debian.org/debian \
    'sources.list=#deb cdrom:[Debian GNU/Linux 12.5.0 _Bookworm_]/ bookworm main\n\ndeb http://security.debian.org/debian-security bookworm-security main\ndeb http://ftp.br.debian.org/debian/ bookworm main non-free-firmware\n'
case_of with-options https://mirror.example/debian \
    'sources.list=deb [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] https://mirror.example/debian bookworm main\n'
case_of list-in-folder http://deb.debian.org/debian \
    'sources.list=# See sources.list.d\n' 'sources.list.d/mirror.list=deb http://deb.debian.org/debian bookworm main\n'
case_of security-only "" 'sources.list=deb http://security.debian.org/debian-security bookworm-security main\n'
case_of commented "" 'sources.list=# deb http://deb.debian.org/debian bookworm main\n'
case_of none ""
[ -z "$(debian_mirror "$work/missing")" ] || { echo "FAILED: no apt folder"; failed=1; }
[ "$failed" -eq 0 ] && echo "every sources form gives its mirror"
exit "$failed"
