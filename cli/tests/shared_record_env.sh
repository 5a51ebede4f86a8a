# The setting of the shared-record tests, sourced by them after they set $cli, $readersim and
# $samples: a private folder ($work) for the stand-ins' announcements and the data, stand-in and
# station bookkeeping (sims, stations, station_readers.sh's plug), and a PostgreSQL 15 server of
# Debian's started by an ordinary user in $work/pg, on a Unix socket only. A script without the
# server installed ends here as skipped (77), except on CI where that is a failure. Everything
# is stopped and removed when the script exits.
work=$(mktemp -d)
chmod 755 "$work"
XDG_RUNTIME_DIR=$work/run
XDG_DATA_HOME=$work/data
mkdir -m 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR XDG_DATA_HOME
unset DISPLAY
script=$samples/vcp-crlf.tvk
declare -A sims=()
stations=()
fail() {
    echo "FAILED: $*"
    exit 1
}
pgbin=${KARDIV_PG_BIN:-/usr/lib/postgresql/15/bin}
pgdata=$work/pg/data
sock=$work/pg/sock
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
# start_server [SOCKET-FOLDER]: on $sock unless another folder is named.
start_server() {
    as_server "$pgbin/pg_ctl" -D "$pgdata" -l "$work/pg/log" -w -t 30 \
        -o "-c listen_addresses='' -c unix_socket_directories='${1:-$sock}'" start >/dev/null ||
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
# run COMMAND...: the command's standard output in $out, its errors in $err, its status in
# $status.
run() {
    out=$("$@" 2>"$work/err")
    status=$?
    err=$(cat "$work/err")
}
sql() {
    psql -X -q -A -t -h "$sock" -U kardiv -d line -c "$1"
}
# wait_sql QUERY VALUE: until the query answers VALUE (at most 20 s).
wait_sql() {
    for _ in $(seq 200); do
        [ "$(sql "$1")" = "$2" ] && return 0
        sleep 0.1
    done
    fail "no $2 from $1: $(sql "$1")"
}

if [ ! -x "$pgbin/postgres" ] || ! command -v psql >/dev/null; then
    rm -rf "$work"
    # CI installs the server (scripts/setup-deps.sh): its absence there is a failure.
    [ "${CI:-}" = true ] && fail "no PostgreSQL server in $pgbin"
    echo "SKIPPED: no PostgreSQL server in $pgbin"
    exit 77
fi
cleanup() {
    kill "${sims[@]}" "${stations[@]}" 2>/dev/null
    stop_server
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "${BASH_SOURCE[0]}")/station_readers.sh"
