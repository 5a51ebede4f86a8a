#!/usr/bin/env bash
# Stations on one computer under its host name (no --station) on one PostgreSQL server, each with
# a lease of its own: the second to start leaves the first's unit in progress and its claim alone,
# so no serial number is done twice and none is called interrupted falsely; a living station's
# claim holds across a server restart that outlasts the lease (30 s), as the lease counts from
# the server's start; a server of the previous schema is brought up in place. A killed station's
# claims are released in cli.line_fault.
set -uo pipefail
cli=$1
readersim=$2
samples=$3
source "$(dirname "${BASH_SOURCE[0]}")/shared_record_env.sh"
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
# A server of the previous schema (5) that a station of that version left with a unit started
# and its claim: a station brings it up in place, and what names no running station is a gone
# one's, so the unit is marked and the claim taken.
createdb -h "$sock" -U kardiv five || fail "createdb five"
psql -X -q -h "$sock" -U kardiv -d five -v ON_ERROR_STOP=1 <<'SQL' || fail "the fifth schema"
CREATE TABLE kardiv_meta (name TEXT PRIMARY KEY, value TEXT NOT NULL);
INSERT INTO kardiv_meta VALUES ('schema_version', '5');
CREATE TABLE units (
    id BIGSERIAL PRIMARY KEY, unit_id TEXT NOT NULL UNIQUE, station TEXT NOT NULL,
    time TEXT NOT NULL, host TEXT NOT NULL, model TEXT NOT NULL, firmware TEXT NOT NULL,
    serial TEXT NOT NULL, port TEXT NOT NULL, script TEXT NOT NULL, block_hex TEXT NOT NULL,
    block_crc TEXT NOT NULL,
    result TEXT NOT NULL CHECK (result IN ('done', 'failed', 'interrupted', 'skipped', 'started')),
    reason TEXT NOT NULL, duration_ms BIGINT NOT NULL, warning TEXT NOT NULL DEFAULT '',
    serial_source TEXT NOT NULL DEFAULT '', reason_code TEXT NOT NULL DEFAULT '',
    location TEXT NOT NULL DEFAULT '', slot TEXT NOT NULL DEFAULT '');
CREATE INDEX units_by_serial ON units (serial, block_hex);
CREATE TABLE serial_claims (serial TEXT NOT NULL, block_hex TEXT NOT NULL, unit_id TEXT NOT NULL,
    station TEXT NOT NULL, done BOOLEAN NOT NULL, PRIMARY KEY (serial, block_hex));
INSERT INTO units (unit_id, station, time, host, model, firmware, serial, port, script,
    block_hex, block_crc, result, reason, duration_ms) VALUES ('five-1', 'bench-old',
    '2026-12-01T10:00:00.000Z', 'pc-9', 'VRK-652', '0150', 'F1', 'COM1', 'vcp-crlf.tvk', 'AB01',
    '1D0F', 'started', '', 0);
SQL
plug F1 --vid 7105
block=$(sql "SELECT block_hex FROM units WHERE serial = 'R2'")
fivesql() { psql -X -q -A -t -h "$sock" -U kardiv -d five -c "$1"; }
fivesql "INSERT INTO serial_claims VALUES ('F1', '$block', 'five-1', 'bench-old', FALSE)" ||
    fail "the fifth schema's claim"
run "$cli" provision "$script" --db "host=$sock dbname=five user=kardiv" --vid 7105 --count 1 \
    --once-per-serial --spool "$work/five-spool.sqlite"
[ "$status" -eq 0 ] && grep -q '^kardiv-cli provision: 1 unit(s) of a station that ended' <<<"$err" ||
    fail "a station on the fifth schema: $status $out $err"
[ "$(fivesql "SELECT value FROM kardiv_meta WHERE name = 'schema_version'")" = 6 ] ||
    fail "the fifth schema was not brought up: $(fivesql 'SELECT * FROM kardiv_meta')"
[ "$(fivesql "SELECT string_agg(result || ':' || reason_code, ',' ORDER BY id) FROM units")" = "interrupted:abandoned,done:" ] ||
    fail "units of the fifth schema: $(fivesql 'SELECT serial, result, reason_code FROM units')"
unplug F1

echo "two stations named $host on one server: no serial done twice, none interrupted falsely"
echo "a claim held across a server stopped for $((lease_seconds + 1)) s (lease $lease_seconds s)"
echo "ok"
