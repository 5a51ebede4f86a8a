# A PostgreSQL 15 server of Debian's for the shared-record tests, sourced by them: started by an
# ordinary user in $work/pg, listening on a Unix socket only, stopped by stop_server. Needs $work
# and a fail function; the calling script exits 77 (skipped) when pg_ready says the server is
# not installed, except on CI where that is a failure.
pgbin=${KARDIV_PG_BIN:-/usr/lib/postgresql/15/bin}
pgdata=$work/pg/data
sock=$work/pg/sock
pg_ready() {
    if [ ! -x "$pgbin/postgres" ] || ! command -v psql >/dev/null; then
        # CI installs the server (scripts/setup-deps.sh): its absence there is a failure.
        [ "${CI:-}" = true ] && fail "no PostgreSQL server in $pgbin"
        echo "SKIPPED: no PostgreSQL server in $pgbin"
        return 1
    fi
}
# The server refuses to run as root: there it runs as nobody.
as_server() {
    if [ "$(id -u)" -eq 0 ]; then
        setpriv --reuid nobody --regid nogroup --clear-groups -- "$@"
    else
        "$@"
    fi
}
server_pid() { head -n1 "$pgdata/postmaster.pid" 2>/dev/null; }
# A new cluster whose superuser is kardiv, trusted on the socket, and its database line.
make_server() {
    mkdir -p "$work/pg" "$sock"
    [ "$(id -u)" -eq 0 ] && chown -R nobody:nogroup "$work/pg"
    as_server "$pgbin/initdb" -D "$pgdata" -U kardiv --auth=trust -E UTF8 \
        >"$work/pg/initdb.log" 2>&1 || fail "initdb: $(tail -n5 "$work/pg/initdb.log")"
    start_server
    createdb -h "$sock" -U kardiv line || fail "createdb"
}
start_server() {
    as_server "$pgbin/pg_ctl" -D "$pgdata" -l "$work/pg/log" -w -t 30 \
        -o "-c listen_addresses='' -c unix_socket_directories='$sock'" start >/dev/null ||
        fail "the server did not start: $(tail -n5 "$work/pg/log")"
}
# The postmaster and its back ends killed at once, as a crash or a power cut would.
kill_server() {
    local pid children
    pid=$(server_pid)
    children=$(ps -o pid= --ppid "$pid")
    kill -KILL "$pid" $children
    # A new server refuses to start while the old one's process is still there.
    for _ in $(seq 200); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    fail "the killed server's process $pid is still there"
}
stop_server() {
    as_server "$pgbin/pg_ctl" -D "$pgdata" -m immediate stop >/dev/null 2>&1
}
sql() {
    psql -X -q -A -t -h "$sock" -U kardiv -d line -c "$1"
}
