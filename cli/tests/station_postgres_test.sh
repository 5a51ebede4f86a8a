#!/usr/bin/env bash
# The station on a shared PostgreSQL record: a real server (Debian's PostgreSQL 15) started in a
# temporary folder by an ordinary user, on a Unix socket only. Units carry their station and the
# schema its version; two stations racing on one serial number program it once; hostile text
# stays data; a server killed mid-run leaves the station working on its spool, and the spooled
# units reach the restarted server once each; the password is never shown.
set -uo pipefail
cli=$1
readersim=$2
samples=$3
pgbin=${KARDIV_PG_BIN:-/usr/lib/postgresql/15/bin}
if [ ! -x "$pgbin/postgres" ] || ! command -v psql >/dev/null; then
    # CI installs the server (scripts/setup-deps.sh): its absence there is a failure.
    [ "${CI:-}" = true ] && { echo "FAILED: no PostgreSQL server in $pgbin"; exit 1; }
    echo "SKIPPED: no PostgreSQL server in $pgbin"
    exit 77
fi
work=$(mktemp -d)
chmod 755 "$work"
XDG_RUNTIME_DIR=$work/run
XDG_DATA_HOME=$work/data
mkdir -m 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR XDG_DATA_HOME
unset DISPLAY
script=$samples/vcp-crlf.tvk
pgdata=$work/pg/data
sock=$work/pg/sock
declare -A sims=()
stations=()
# The server refuses to run as root: there it runs as nobody.
as_server() {
    if [ "$(id -u)" -eq 0 ]; then
        setpriv --reuid nobody --regid nogroup --clear-groups -- "$@"
    else
        "$@"
    fi
}
server_pid() { head -n1 "$pgdata/postmaster.pid" 2>/dev/null; }
cleanup() {
    kill "${sims[@]}" "${stations[@]}" 2>/dev/null
    as_server "$pgbin/pg_ctl" -D "$pgdata" -m immediate stop >/dev/null 2>&1
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*"
    exit 1
}
run() {
    out=$("$@" 2>"$work/err")
    status=$?
    err=$(cat "$work/err")
}
start_server() {
    as_server "$pgbin/pg_ctl" -D "$pgdata" -l "$work/pg/log" -w -t 30 \
        -o "-c listen_addresses='' -c unix_socket_directories='$sock'" start >/dev/null ||
        fail "the server did not start: $(tail -n5 "$work/pg/log")"
}
sql() {
    psql -X -q -A -t -h "$sock" -U kardiv -d line -c "$1"
}
source "$(dirname "${BASH_SOURCE[0]}")/station_readers.sh"
# wait_lines FILE N: until FILE has N unit lines.
wait_lines() {
    for _ in $(seq 300); do
        [ "$(grep -c ' | [0-9]* done' "$1")" -ge "$2" ] && return 0
        sleep 0.1
    done
    fail "no $2 unit lines in $1: $(cat "$1")"
}

mkdir -p "$work/pg" "$sock"
[ "$(id -u)" -eq 0 ] && chown -R nobody:nogroup "$work/pg"
as_server "$pgbin/initdb" -D "$pgdata" -U kardiv --auth=trust -E UTF8 >"$work/pg/initdb.log" 2>&1 ||
    fail "initdb: $(tail -n5 "$work/pg/initdb.log")"
start_server
createdb -h "$sock" -U kardiv line || fail "createdb"
# The server trusts the socket; the password is given to see that it is never shown.
db="host=$sock dbname=line user=kardiv password=s3cret-pw"

# One station, three readers, one of them with hostile text as its serial number.
hostile='X'"'"'); DROP TABLE UNITS; --\"$$'
plug P1 --vid 1111
plug P2 --vid 1111
plug "$hostile" --vid 1111
run "$cli" provision "$script" --db "$db" --station bench-a --vid 1111 --count 3
[ "$status" -eq 0 ] || fail "the station ended with $status: $out $err"
grep -q "s3cret" <<<"$out$err" && fail "the password was shown: $out $err"
grep -q "password=\*\*\*" <<<"$out" || fail "the record's name: $out"
[ "$(sql "SELECT count(*) FROM units WHERE station = 'bench-a' AND result = 'done'")" = 3 ] ||
    fail "units of bench-a: $(sql 'SELECT serial, station, result FROM units')"
[ "$(sql "SELECT value FROM kardiv_meta WHERE name = 'schema_version'")" = 4 ] ||
    fail "schema version: $(sql 'SELECT * FROM kardiv_meta')"
[ "$(sql "SELECT count(*) FROM units WHERE serial = \$h\$$hostile\$h\$")" = 1 ] ||
    fail "the hostile serial: $(sql 'SELECT serial FROM units')"
run "$cli" report --db "$db" --csv
[ "$status" -eq 0 ] && [ "$(grep -c ',done,' <<<"$out")" -eq 3 ] || fail "report: $status $out $err"
unplug P1
unplug P2
unplug "$hostile"

# Two stations racing on one serial number: each has its own reader (slow, so that both are at
# work at once), and exactly one of them programs it.
plug RACE1 --vid 2222 --slow 8
plug RACE1b --vid 3333 --slow 8 --serial RACE1
"$cli" provision "$script" --db "$db" --station bench-b --vid 2222 --count 1 --once-per-serial \
    >"$work/b.out" 2>&1 &
stations+=($!)
"$cli" provision "$script" --db "$db" --station bench-c --vid 3333 --count 1 --once-per-serial \
    >"$work/c.out" 2>&1 &
stations+=($!)
wait "${stations[@]}"
stations=()
[ "$(sql "SELECT count(*) FROM units WHERE serial = 'RACE1' AND result = 'done'")" = 1 ] ||
    fail "the race: $(cat "$work/b.out" "$work/c.out")"
[ "$(sql "SELECT count(*) FROM units WHERE serial = 'RACE1' AND reason_code = 'claimed-elsewhere'")" = 1 ] ||
    fail "the race's loser: $(cat "$work/b.out" "$work/c.out")"
grep -q "claimed-elsewhere" "$work/b.out" "$work/c.out" || fail "the loser's line"
unplug RACE1
unplug RACE1b

# The server killed while the station works: units go to the spool, the station goes on, and
# the restarted server gets every spooled unit once.
spool=$work/spool.sqlite
plug K1 --vid 4444
"$cli" provision "$script" --db "$db" --station bench-d --vid 4444 --count 4 --spool "$spool" \
    >"$work/d.out" 2>"$work/d.err" &
stations+=($!)
wait_lines "$work/d.out" 1
pid=$(server_pid)
children=$(ps -o pid= --ppid "$pid")
kill -KILL "$pid" $children
plug K2 --vid 4444
wait_lines "$work/d.out" 2
plug K3 --vid 4444
wait_lines "$work/d.out" 3
grep -q "K3 done .* | 2 in the spool" "$work/d.out" || fail "spool count: $(cat "$work/d.out")"
run "$cli" report --db "$spool" --csv
[ "$(grep -c ',done,' <<<"$out")" -eq 2 ] || fail "the spool's report: $out $err"
start_server
sleep 2.5
plug K4 --vid 4444
wait "${stations[@]}"
status=$?
stations=()
[ "$status" -eq 0 ] || fail "the station ended with $status: $(cat "$work/d.out" "$work/d.err")"
grep -q "s3cret" "$work/d.out" "$work/d.err" && fail "the password was shown"
grep -q "spooled unit(s) sent on" "$work/d.err" || fail "no sending on: $(cat "$work/d.err")"
[ "$(sql "SELECT string_agg(serial, ',' ORDER BY serial) FROM units WHERE station = 'bench-d'")" = K1,K2,K3,K4 ] ||
    fail "units of bench-d: $(sql "SELECT serial, result FROM units WHERE station = 'bench-d'")"
[ "$(sql "SELECT count(DISTINCT unit_id) FROM units WHERE station = 'bench-d' AND result = 'done'")" = 4 ] ||
    fail "unit ids: $(sql 'SELECT unit_id, serial FROM units')"
run "$cli" report --db "$spool" --csv
[ "$(grep -c ',done,' <<<"$out")" -eq 0 ] || fail "the spool after sending on: $out"
echo "ok"
