#!/usr/bin/env bash
# Runs the shared record's test program against a real PostgreSQL 15 server of Debian's, started
# in a temporary folder by an ordinary user (nobody, when run as root: the server refuses root),
# on a Unix socket only. Without the server installed it ends as skipped (77), except on CI where
# that is a failure.
set -uo pipefail
tests=$1
pgbin=${KARDIV_PG_BIN:-/usr/lib/postgresql/15/bin}
fail() {
    echo "FAILED: $*"
    exit 1
}
if [ ! -x "$pgbin/postgres" ]; then
    [ "${CI:-}" = true ] && fail "no PostgreSQL server in $pgbin"
    echo "SKIPPED: no PostgreSQL server in $pgbin"
    exit 77
fi
as_server() {
    if [ "$(id -u)" -eq 0 ]; then
        setpriv --reuid nobody --regid nogroup --clear-groups -- "$@"
    else
        "$@"
    fi
}
work=$(mktemp -d)
chmod 755 "$work"
trap 'as_server "$pgbin/pg_ctl" -D "$work/data" -m immediate stop >/dev/null 2>&1; rm -rf "$work"' EXIT
mkdir "$work/sock"
[ "$(id -u)" -eq 0 ] && chown -R nobody:nogroup "$work"
as_server "$pgbin/initdb" -D "$work/data" -U kardiv --auth=trust -E UTF8 >"$work/initdb.log" 2>&1 ||
    fail "initdb: $(tail -n5 "$work/initdb.log")"
as_server "$pgbin/pg_ctl" -D "$work/data" -l "$work/log" -w -t 30 \
    -o "-c listen_addresses='' -c unix_socket_directories='$work/sock'" start >/dev/null ||
    fail "the server did not start: $(tail -n5 "$work/log")"
createdb -h "$work/sock" -U kardiv line || fail "createdb"
KARDIV_TEST_SERVER="host=$work/sock dbname=line user=kardiv" "$tests"
