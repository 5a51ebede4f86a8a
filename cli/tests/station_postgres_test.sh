#!/usr/bin/env bash
# The station on a shared PostgreSQL record: a real server (Debian's PostgreSQL 15) started in a
# temporary folder by an ordinary user, on a Unix socket only. Units carry their station and the
# schema its version; two stations racing on one serial number program it once; hostile text
# stays data; a server killed mid-run leaves the station working on its spool, and the spooled
# units reach the restarted server once each, with their sockets and their lot; a server of the
# first schema, and one of the fifth (no lot, no operator), is read as it is and brought up by a
# station; a password in --db is refused, never shown.
set -uo pipefail
cli=$1
readersim=$2
samples=$3
source "$(dirname "${BASH_SOURCE[0]}")/shared_record_env.sh"
# wait_lines FILE N: until FILE has N unit lines.
wait_lines() {
    for _ in $(seq 300); do
        [ "$(grep -c ' | [0-9]* done' "$1")" -ge "$2" ] && return 0
        sleep 0.1
    done
    fail "no $2 unit lines in $1: $(cat "$1")"
}

make_server
# The server trusts the socket. A password in --db is refused unshown, before anything is
# written; the station takes one from the environment, as libpq does.
db="host=$sock dbname=line user=kardiv"
run "$cli" provision "$script" --db "$db password=s3cret-pw" --station bench-a --count 1
[ "$status" -eq 2 ] && [[ $err == *PGPASSWORD* ]] || fail "a password in --db: $status $out $err"
grep -q "s3cret" <<<"$out$err" && fail "the password was shown: $out $err"
[ "$(sql "SELECT count(*) FROM pg_tables WHERE tablename = 'units'")" = 0 ] ||
    fail "a refused station wrote the schema"
export PGPASSWORD=s3cret-pw

# One station, three readers, one of them with hostile text as its serial number.
hostile='X'"'"'); DROP TABLE UNITS; --\"$$'
plug P1 --vid 1111
plug P2 --vid 1111
plug "$hostile" --vid 1111
run "$cli" provision "$script" --db "$db" --station bench-a --vid 1111 --count 3 \
    --lot "L-2026/12 'ação'" --operator "Zé"
[ "$status" -eq 0 ] || fail "the station ended with $status: $out $err"
grep -q "s3cret" <<<"$out$err" && fail "the password was shown: $out $err"
grep -qF "record user=kardiv dbname=line host=$sock (spool " <<<"$out" || fail "the record's name: $out"
[ "$(sql "SELECT count(*) FROM units WHERE station = 'bench-a' AND result = 'done'")" = 3 ] ||
    fail "units of bench-a: $(sql 'SELECT serial, station, result FROM units')"
[ "$(sql "SELECT value FROM kardiv_meta WHERE name = 'schema_version'")" = 6 ] ||
    fail "schema version: $(sql 'SELECT * FROM kardiv_meta')"
[ "$(sql "SELECT count(*) FROM units WHERE lot = 'L-2026/12 ''ação''' AND operator = 'Zé'")" = 3 ] ||
    fail "the units' lot and operator: $(sql 'SELECT serial, lot, operator FROM units')"
grep -q "; lot L-2026/12 'ação', operator Zé; plug" <<<"$out" || fail "the start line: $out"
[ "$(sql "SELECT count(*) FROM units WHERE serial = \$h\$$hostile\$h\$")" = 1 ] ||
    fail "the hostile serial: $(sql 'SELECT serial FROM units')"
run "$cli" report --db "$db" --csv
[ "$status" -eq 0 ] && [ "$(grep -c ",done,.*,bench-a,L-2026/12 'ação',Zé\$" <<<"$out")" -eq 3 ] ||
    fail "report: $status $out $err"
# The summary counts a server's units by the station column, not by the host.
run "$cli" report --db "$db" --summary
[ "$status" -eq 0 ] && grep -q '^bench-a  *3  *3  *0  *0  *0$' <<<"$out" &&
    grep -q '^Zé  *3  *3  *0  *0  *0$' <<<"$out" || fail "summary: $status $out $err"
# The batch page names a server's record whole, as libpq reads it, not by a path's last part.
run "$cli" report --db "$db" --html "$work/batch.html"
[ "$status" -eq 0 ] && grep -qF "<title>Kardiv batch: user=kardiv dbname=line host=$sock</title>" "$work/batch.html" ||
    fail "the page's record: $status $err $(grep -o '<title>[^<]*' "$work/batch.html")"
# A shift's units, chosen on the server; none to rework.
run "$cli" report --db "$db" --summary --json --lot "L-2026/12 'ação'"
[[ $status -eq 0 && $out == '{"units":3,"done":3,'* ]] || fail "report of a lot: $status $out $err"
run "$cli" report --db "$db" --csv --station bench-a --script vcp-crlf.tvk
[ "$status" -eq 0 ] && [ "$(grep -c ',done,' <<<"$out")" -eq 3 ] || fail "report of bench-a: $status $out $err"
run "$cli" report --db "$db" --summary --station bench-z --since 2026-12-14
[ "$status" -eq 0 ] && [ "$(sed -n 2p <<<"$out")" = "0 units: 0 done, 0 failed, 0 interrupted, 0 skipped" ] ||
    fail "report of no unit: $status $out $err"
run "$cli" report --db "$db" --rework
[ "$status" -eq 0 ] && [ "$out" = "$(printf 'serial  time  station  slot  result  code  reason\n0 serials to rework')" ] ||
    fail "report --rework: $status $out $err"
unplug P1
unplug P2
unplug "$hostile"
# The server's own counts as the SQLite record's, on a copy of it: rows of older stations (no
# station, no reason code), a unit without an outcome and a serial done after it, times that do
# not read.
sql "INSERT INTO units (unit_id, station, time, host, model, firmware, serial, port, script,
    block_hex, block_crc, result, reason, duration_ms, reason_code, slot) VALUES
    ('odd-1', '', '2026-12-14T10:00:00Z', 'pc-9', 'VRK-652', '', 'OD1', '', 'a.tvk', '', '',
     'started', '', 5, '', 'A1'),
    ('odd-2', 'bench-z', 'ontem', 'pc-9', 'VRK-652', '', 'OD2', '', 'a.tvk', '', '', 'failed',
     'x', 7, 'no-answer', ''),
    ('odd-3', 'bench-z', '1969-12-31T23:59:00.000Z', 'pc-9', 'VRN-418', '', 'OD3', '', 'b.tvk',
     '', '', 'skipped', '', 0, 'already-done', 'A2'),
    ('odd-4', 'bench-z', '2026-12-14T10:05:00Z', 'pc-9', 'VRK-652', '', 'OD5', '', 'a.tvk', '', '',
     'failed', 'x', 7, 'no-answer', ''),
    ('odd-5', 'bench-z', '2026-12-14T10:06:00Z', 'pc-9', 'VRK-652', '', 'OD1', '', 'a.tvk', '', '',
     'done', '', 7, '', '')" >/dev/null || fail "the odd rows"
run "$cli" report --db "$db" --backup "$work/copy.sqlite"
[ "$status" -eq 0 ] || fail "backup of the server: $status $out $err"
for form in --summary "--summary --json" --rework "--rework --json" "--rework --since 1970-01-02"; do
    run "$cli" report --db "$db" $form
    server=$out
    run "$cli" report --db "$work/copy.sqlite" $form
    [ "$status" -eq 0 ] && [ "$server" = "$out" ] && [[ $out == *a.tvk* || ($out == *OD5* && $out != *OD1*) ]] ||
        fail "the server's report $form: $server / $out"
done
sql "DELETE FROM units WHERE unit_id LIKE 'odd-%'" >/dev/null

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
    --lot L-d >"$work/d.out" 2>"$work/d.err" &
stations+=($!)
wait_lines "$work/d.out" 1
kill_server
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
[ "$(sql "SELECT count(DISTINCT unit_id) FROM units WHERE station = 'bench-d' AND result = 'done' AND lot = 'L-d'")" = 4 ] ||
    fail "unit ids: $(sql 'SELECT unit_id, serial FROM units')"
run "$cli" report --db "$spool" --csv
[ "$(grep -c ',done,' <<<"$out")" -eq 0 ] || fail "the spool after sending on: $out"

# A unit spooled with its socket reaches the server with it.
sqlite3 "$spool" "INSERT INTO units (time, host, model, firmware, serial, port, script, block_hex,
    block_crc, result, reason, duration_ms, unit_id, location, slot) VALUES
    ('2026-12-14T10:00:00.000Z', 'bench', 'VRK-652', '0150', 'SP1', 'COM1', 'loja.tvk', 'AB01',
    '1D0F', 'done', '', 1200, 'spooled-sp1', '1-2.3', 'A3')" || fail "the spooled unit"
plug S1 --vid 5555 --location 1-2.4
run "$cli" provision "$script" --db "$db" --station bench-e --vid 5555 --count 1 --spool "$spool"
[ "$status" -eq 0 ] || fail "the station ended with $status: $out $err"
[ "$(sql "SELECT location || ' ' || slot || ' ' || station FROM units WHERE unit_id = 'spooled-sp1'")" = "1-2.3 A3 bench-e" ] ||
    fail "the spooled unit's socket: $(sql 'SELECT unit_id, location, slot, station FROM units')"
run "$cli" report --db "$db" --json
grep -q '"serialNumber":"SP1",.*"location":"1-2.3","slot":"A3","station":"bench-e","lot":"","operator":""}' <<<"$out" ||
    fail "report --json of the server: $out"
unplug S1

# A server of the first schema (no location, no slot): the report reads it as it is, and a
# station brings it up in place, keeping its units.
createdb -h "$sock" -U kardiv old || fail "createdb old"
psql -X -q -h "$sock" -U kardiv -d old -v ON_ERROR_STOP=1 <<'SQL' || fail "the first schema"
CREATE TABLE kardiv_meta (name TEXT PRIMARY KEY, value TEXT NOT NULL);
INSERT INTO kardiv_meta VALUES ('schema_version', '4');
CREATE TABLE units (
    id BIGSERIAL PRIMARY KEY, unit_id TEXT NOT NULL UNIQUE, station TEXT NOT NULL,
    time TEXT NOT NULL, host TEXT NOT NULL, model TEXT NOT NULL, firmware TEXT NOT NULL,
    serial TEXT NOT NULL, port TEXT NOT NULL, script TEXT NOT NULL, block_hex TEXT NOT NULL,
    block_crc TEXT NOT NULL,
    result TEXT NOT NULL CHECK (result IN ('done', 'failed', 'interrupted', 'skipped', 'started')),
    reason TEXT NOT NULL, duration_ms BIGINT NOT NULL, warning TEXT NOT NULL DEFAULT '',
    serial_source TEXT NOT NULL DEFAULT '', reason_code TEXT NOT NULL DEFAULT '');
CREATE INDEX units_by_serial ON units (serial, block_hex);
CREATE TABLE serial_claims (serial TEXT NOT NULL, block_hex TEXT NOT NULL, unit_id TEXT NOT NULL,
    station TEXT NOT NULL, done BOOLEAN NOT NULL, PRIMARY KEY (serial, block_hex));
INSERT INTO units (unit_id, station, time, host, model, firmware, serial, port, script,
    block_hex, block_crc, result, reason, duration_ms) VALUES ('old-1', 'bench-old',
    '2026-12-01T10:00:00.000Z', 'pc-9', 'VRK-652', '0150', 'OLD1', 'COM1', 'loja.tvk', 'AB01',
    '1D0F', 'done', '', 1200);
SQL
old="host=$sock dbname=old user=kardiv"
oldsql() { psql -X -q -A -t -h "$sock" -U kardiv -d old -c "$1"; }
run "$cli" report --db "$old" --summary
[ "$status" -eq 0 ] && grep -q '^bench-old  *1  *1  *0  *0  *0$' <<<"$out" ||
    fail "the first schema's summary: $status $out $err"
[ "$(oldsql "SELECT value FROM kardiv_meta WHERE name = 'schema_version'")" = 4 ] ||
    fail "the report changed the first schema"
plug O2 --vid 6666
run "$cli" provision "$script" --db "$old" --station bench-new --vid 6666 --count 1 \
    --spool "$work/old-spool.sqlite"
[ "$status" -eq 0 ] || fail "the station on the first schema ended with $status: $out $err"
[ "$(oldsql "SELECT value FROM kardiv_meta WHERE name = 'schema_version'")" = 6 ] ||
    fail "the first schema was not brought up: $(oldsql 'SELECT * FROM kardiv_meta')"
[ "$(oldsql "SELECT string_agg(serial || ':' || station, ',' ORDER BY id) FROM units")" = "OLD1:bench-old,O2:bench-new" ] &&
    [ "$(oldsql "SELECT location || slot FROM units WHERE serial = 'OLD1'")" = "" ] ||
    fail "units of the first schema: $(oldsql 'SELECT serial, station, location FROM units')"
unplug O2

# A server of the fifth schema (no lot, no operator, no station instances): read as it is, brought up by a station.
createdb -h "$sock" -U kardiv fifth || fail "createdb fifth"
fifth="host=$sock dbname=fifth user=kardiv"
fifthsql() { psql -X -q -A -t -h "$sock" -U kardiv -d fifth -c "$1"; }
plug F1 --vid 7777
run "$cli" provision "$script" --db "$fifth" --station bench-f --vid 7777 --count 1 \
    --spool "$work/fifth-spool.sqlite"
unplug F1
fifthsql "ALTER TABLE units DROP COLUMN lot, DROP COLUMN operator, DROP COLUMN instance;
    ALTER TABLE serial_claims DROP COLUMN instance; DROP TABLE station_instances;
    UPDATE kardiv_meta SET value = '5' WHERE name = 'schema_version'" || fail "the fifth schema"
run "$cli" report --db "$fifth" --csv
[ "$status" -eq 0 ] && grep -q ',F1,.*,done,.*,bench-f,,$' <<<"$out" ||
    fail "the fifth schema's report: $status $out $err"
[ "$(fifthsql "SELECT value FROM kardiv_meta WHERE name = 'schema_version'")" = 5 ] ||
    fail "the report changed the fifth schema"
plug F2 --vid 7777
run "$cli" provision "$script" --db "$fifth" --station bench-f --vid 7777 --count 1 \
    --spool "$work/fifth-spool.sqlite" --lot L-f --operator Ana
[ "$status" -eq 0 ] || fail "the station on the fifth schema ended with $status: $out $err"
[ "$(fifthsql "SELECT value FROM kardiv_meta WHERE name = 'schema_version'")" = 6 ] &&
    [ "$(fifthsql "SELECT string_agg(serial || ':' || lot || ':' || operator, ',' ORDER BY id) FROM units")" = "F1::,F2:L-f:Ana" ] ||
    fail "the fifth schema brought up: $(fifthsql 'SELECT serial, lot, operator FROM units')"
unplug F2

# Durations another program wrote (none, or past any 64-bit number): rows shown as unknown, and
# the report still ends well.
oldsql "ALTER TABLE units ALTER COLUMN duration_ms DROP NOT NULL, ALTER COLUMN duration_ms TYPE numeric;
    UPDATE units SET duration_ms = NULL WHERE serial = 'OLD1';
    UPDATE units SET duration_ms = 1e30 WHERE serial = 'O2'" || fail "the odd durations"
for form in --csv --summary ""; do
    run "$cli" report --db "$old" $form
    [ "$status" -eq 0 ] && [[ $err != *terminate* ]] || fail "report $form of odd durations: $status $out $err"
done
# The server's own counts as the units counted one by one (a filter of times counts them so).
run "$cli" report --db "$old" --summary --json
counted=$out
run "$cli" report --db "$old" --summary --json --since 1970-01-02
[ "$status" -eq 0 ] && [[ $out == '{"units":2,"done":0,"failed":0,"interrupted":0,"skipped":0,"unknown":2,'* ]] &&
    [ "$out" = "$counted" ] || fail "the server's counts of odd durations: $counted / $out"
run "$cli" report --db "$old" --csv
grep -q ',unknown,duration NULL is not one this kardiv-cli writes (recorded as done),0,' <<<"$out" &&
    grep -q ',unknown,"duration ""1000000000000000000000000000000"" is not one' <<<"$out" ||
    fail "the odd durations' rows: $out"
echo "ok"
