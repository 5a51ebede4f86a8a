#!/usr/bin/env bash
# Stations on one computer under its host name (no --station) on one PostgreSQL server, each with
# a lease of its own: the second to start leaves the first's unit in progress and its claim alone,
# so no serial number is done twice and none is called interrupted falsely; a living station's
# claim holds across a server restart that outlasts the lease (30 s), as the lease counts from
# the server's start. A killed station's claims are released in cli.line_fault.
set -uo pipefail
cli=$1
readersim=$2
samples=$3
source "$(dirname "${BASH_SOURCE[0]}")/shared_record_env.sh"
run() {
    out=$("$@" 2>"$work/err")
    status=$?
    err=$(cat "$work/err")
}
lease_seconds=30

# A second folder for the server's socket: a server started there alone is out of reach of a
# station that connects through $sock.
sock2=$work/pg/sock2
mkdir -p "$sock2"
make_server
db="host=$sock dbname=line user=kardiv"
claimed() { echo "SELECT count(*) FROM serial_claims WHERE serial = '$1' AND NOT done"; }

# The first station at work on S1 (a reader that answers only its fifth knock) when the second starts with its own reader of
# that serial number; both share the default spool of this computer's user too.
plug_as S1@a S1 --vid 7101 --echo-on-attempt 5
"$cli" provision "$script" --db "$db" --vid 7101 --count 1 --once-per-serial \
    >"$work/a.out" 2>"$work/a.err" &
stations+=($!)
wait_sql "$(claimed S1)" 1
plug_as S1@b S1 --vid 7102
run "$cli" provision "$script" --db "$db" --vid 7102 --count 1 --once-per-serial
[ "$status" -eq 3 ] && grep -q ' S1 failed .*claimed-elsewhere' <<<"$out" ||
    fail "the second station on S1: $status $out $err"
grep -q 'unit(s) of a station that ended' <<<"$err" && fail "the second station: $err"
wait "${stations[@]}"
status=$?
stations=()
[ "$status" -eq 0 ] || fail "the first station ended with $status: $(cat "$work/a.out" "$work/a.err")"
[ "$(sql "SELECT count(*) FROM units WHERE serial = 'S1' AND result = 'done'")" = 1 ] ||
    fail "S1: $(sql "SELECT station, instance, result, reason_code FROM units")"
[ "$(sql "SELECT count(*) FROM units WHERE result IN ('interrupted', 'started')")" = 0 ] ||
    fail "interrupted units: $(sql "SELECT station, instance, result, reason_code FROM units")"
host=$(uname -n)
[ "$(sql "SELECT count(DISTINCT station) || ' ' || min(station) || ' ' || count(DISTINCT instance) FROM units")" = "1 $host 2" ] ||
    fail "the stations' names: $(sql "SELECT station, instance FROM units")"
[ "$(sql "SELECT count(*) FROM station_instances")" = 0 ] ||
    fail "leases left by stations that ended: $(sql "SELECT * FROM station_instances")"
unplug S1@a
unplug S1@b

# The server stopped longer than the lease while the first station holds R1's claim (its unit
# waits in its spool), then started where only the second station reaches it: the claim holds.
plug_as R1@m R1 --vid 7103 --echo-on-attempt 5
"$cli" provision "$script" --db "$db" --vid 7103 --count 2 --once-per-serial \
    --spool "$work/m-spool.sqlite" >"$work/m.out" 2>"$work/m.err" &
stations+=($!)
wait_sql "$(claimed R1)" 1
stop_server
sleep $((lease_seconds + 1))
start_server "$sock2"
plug_as R1@n R1 --vid 7104
run "$cli" provision "$script" --db "host=$sock2 dbname=line user=kardiv" --vid 7104 --count 1 \
    --once-per-serial --spool "$work/n-spool.sqlite"
[ "$status" -eq 3 ] && grep -q ' R1 failed .*claimed-elsewhere' <<<"$out" ||
    fail "a station after the restart: $status $out $err"
grep -q 'unit(s) of a station that ended' <<<"$err" && fail "after the restart: $err"
# Back where the first station reaches it: it sends its unit on and takes another reader.
stop_server
start_server
for _ in $(seq 150); do
    grep -q 'spooled unit(s) sent on' "$work/m.err" && break
    sleep 0.1
done
plug R2 --vid 7103
wait "${stations[@]}"
status=$?
stations=()
[ "$status" -eq 0 ] || fail "the first station ended with $status: $(cat "$work/m.out" "$work/m.err")"
[ "$(sql "SELECT count(*) FROM units WHERE serial = 'R1' AND result = 'done'")" = 1 ] &&
    [ "$(sql "SELECT count(*) FROM units WHERE serial = 'R2' AND result = 'done'")" = 1 ] ||
    fail "R1, R2: $(sql "SELECT serial, station, result, reason_code FROM units")"
[ "$(sql "SELECT count(*) FROM units WHERE result IN ('interrupted', 'started')")" = 0 ] ||
    fail "interrupted units: $(sql "SELECT serial, result, reason_code FROM units")"
echo "two stations named $host on one server: no serial done twice, none interrupted falsely"
echo "a claim held across a server stopped for $((lease_seconds + 1)) s (lease $lease_seconds s)"
echo "ok"
