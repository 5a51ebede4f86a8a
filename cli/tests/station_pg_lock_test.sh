#!/usr/bin/env bash
# The station on a shared PostgreSQL record whose units table another session holds locked
# (ACCESS EXCLUSIVE, as a long migration or a forgotten session would): each server call gives
# up within its bound, so the station goes on with its spool while the lock is held, a Ctrl-C
# ends it at once even while a call waits on the lock, a back end that does not answer at all is
# given up, and every unit reaches the server once the lock is gone; a report, which holds no
# reader, reads a record slower than that bound.
set -uo pipefail
cli=$1
readersim=$2
samples=$3
source "$(dirname "${BASH_SOURCE[0]}")/shared_record_env.sh"
bound=5 # seconds, as the README and the man page state it
# hold_lock: the units table locked by another session for a minute, until release_lock.
hold_lock() {
    psql -X -q -h "$sock" -U kardiv -d line \
        -c "BEGIN; LOCK TABLE units IN ACCESS EXCLUSIVE MODE; SELECT pg_sleep(60);" \
        >/dev/null 2>&1 &
    for _ in $(seq 100); do
        [ "$(sql "SELECT count(*) FROM pg_locks l JOIN pg_class c ON c.oid = l.relation
            WHERE c.relname = 'units' AND l.mode = 'AccessExclusiveLock' AND l.granted")" = 1 ] &&
            return 0
        sleep 0.1
    done
    fail "the lock was not taken"
}
# A client that goes leaves its back end asleep with the lock: the back end itself is ended.
release_lock() {
    sql "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE query LIKE '%pg_sleep(60)%'
        AND pid <> pg_backend_pid()" >/dev/null
}
seconds_since() { awk -v a="$1" -v b="$(date +%s.%N)" 'BEGIN {printf "%.1f", b - a}'; }

make_server
db="host=$sock dbname=line user=kardiv"
spool=$work/spool.sqlite
plug L0 --vid 4141
"$cli" provision "$script" --db "$db" --station bench-l --vid 4141 --count 1 --spool "$spool" \
    >"$work/first.out" 2>&1 || fail "the first station: $(cat "$work/first.out")"
unplug L0

# Three readers while the lock is held: each is programmed and spooled, the station ends long
# before the lock does, names the bound it gave up on, and says that its units stay in the spool
# (8).
hold_lock
started=$(date +%s.%N)
plug L1 --vid 4242
plug L2 --vid 4242
plug L3 --vid 4242
timeout 40 "$cli" provision "$script" --db "$db" --station bench-l --vid 4242 --count 3 \
    --spool "$spool" >"$work/locked.out" 2>"$work/locked.err"
status=$?
took=$(seconds_since "$started")
[ "$status" -eq 8 ] && grep -q "; 3 unit(s) stay in the spool $spool" "$work/locked.out" ||
    fail "the station under the lock ended with $status after $took s: $(cat "$work/locked.out" "$work/locked.err")"
# Each call waits the bound at most; a few of them (the start, a unit, a try of the server
# again) fit well inside the lock's minute.
awk -v t="$took" 'BEGIN {exit !(t < 30)}' || fail "the station took $took s under the lock"
grep -q "did not answer within $bound s" "$work/locked.err" ||
    fail "no bound named: $(cat "$work/locked.err")"
[ "$(grep -c ' | [0-9]* done' "$work/locked.out")" -eq 3 ] || fail "units: $(cat "$work/locked.out")"
run_report=$("$cli" report --db "$spool" --csv | grep -c ',done,')
[ "$run_report" -eq 3 ] || fail "units in the spool: $run_report"
unplug L1
unplug L2
unplug L3

# Ctrl-C while the station's first call (sending the spool on) waits on the lock: it ends at
# once, well before the bound would have ended the call, its units still in the spool (8).
"$cli" provision "$script" --db "$db" --station bench-l --vid 4343 --count 1 --spool "$spool" \
    >"$work/ctrl-c.out" 2>"$work/ctrl-c.err" &
station=$!
stations+=($station)
waiting=0
for _ in $(seq 100); do
    waiting=$(sql "SELECT count(*) FROM pg_stat_activity WHERE application_name = 'kardiv-cli'
        AND wait_event_type = 'Lock'")
    [ "$waiting" -ge 1 ] && break
    sleep 0.05
done
[ "$waiting" -ge 1 ] || fail "the station did not wait on the lock: $(cat "$work/ctrl-c.err")"
asked=$(date +%s.%N)
kill -INT "$station"
for _ in $(seq 30); do
    kill -0 "$station" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$station" 2>/dev/null && fail "the station did not end within 3 s of its Ctrl-C"
wait "$station"
status=$?
stations=()
[ "$status" -eq 8 ] && grep -q "; 3 unit(s) stay in the spool $spool" "$work/ctrl-c.out" ||
    fail "Ctrl-C ended the station with $status after $(seconds_since "$asked") s: $(cat "$work/ctrl-c.err")"

# The lock gone, the station's own back end stopped (SIGSTOP) once the station runs: its server
# time-outs cannot act there, so the station cancels the call, gives it up soon after, and
# spools the unit.
release_lock
"$cli" provision "$script" --db "$db" --station bench-l --vid 4545 --count 1 --spool "$spool" \
    >"$work/stopped.out" 2>"$work/stopped.err" &
station=$!
stations+=($station)
for _ in $(seq 100); do
    grep -q "^Provisioning with" "$work/stopped.out" && break
    sleep 0.05
done
backend=$(sql "SELECT pid FROM pg_stat_activity WHERE application_name = 'kardiv-cli'")
[ -n "$backend" ] || fail "no back end of the station: $(cat "$work/stopped.err")"
kill -STOP "$backend"
plug L5 --vid 4545
wait "$station"
status=$?
stations=()
kill -CONT "$backend"
[ "$status" -eq 0 ] ||
    fail "the station on a stopped back end ended with $status: $(cat "$work/stopped.out" "$work/stopped.err")"
grep -q "did not answer within $bound s, nor heed its cancel" "$work/stopped.err" ||
    fail "no call given up: $(cat "$work/stopped.err")"
# The three units spooled under the lock were sent on as the station started.
grep -q "3 spooled unit(s) sent on" "$work/stopped.err" ||
    fail "no sending on: $(cat "$work/stopped.err")"
grep -q "L5 done .* | 1 in the spool" "$work/stopped.out" ||
    fail "L5 not spooled: $(cat "$work/stopped.out")"
# At its end the station asks the server again, on a new connection, and sends L5 on.
grep -q "provision: 1 spooled unit(s) sent on" "$work/stopped.err" &&
    ! grep -q "stay in the spool" "$work/stopped.out" ||
    fail "L5 not sent on at the end: $(cat "$work/stopped.out" "$work/stopped.err")"
unplug L5

# Every unit in the server, once; the next station finds the spool empty.
plug L4 --vid 4444
"$cli" provision "$script" --db "$db" --station bench-l --vid 4444 --count 1 --spool "$spool" \
    >"$work/after.out" 2>"$work/after.err" ||
    fail "the station after the lock: $(cat "$work/after.out" "$work/after.err")"
grep -q "sent on" "$work/after.err" && fail "a unit sent on twice: $(cat "$work/after.err")"
[ "$(sql "SELECT string_agg(serial || ':' || result, ',' ORDER BY serial) FROM units")" = \
    "L0:done,L1:done,L2:done,L3:done,L4:done,L5:done" ] ||
    fail "units in the server: $(sql 'SELECT serial, result, unit_id FROM units')"
[ "$(sql "SELECT count(DISTINCT unit_id) FROM units")" -eq 6 ] || fail "unit ids"

# A report holds no reader, so the stations' bound is not its own: a record slow to read (here a
# view that waits 6 s in every query) is still reported, while a station's call gives up.
sql "ALTER TABLE units RENAME TO units_data;
    CREATE VIEW units AS SELECT u.* FROM units_data u, (SELECT pg_sleep(6)) s" >/dev/null ||
    fail "the slow view"
"$cli" report --db "$db" --csv >"$work/slow.out" 2>"$work/slow.err" &&
    [ "$(grep -c ',done,' "$work/slow.out")" -eq 6 ] ||
    fail "the report of a slow record: $(cat "$work/slow.out" "$work/slow.err")"
sql "DROP VIEW units; ALTER TABLE units_data RENAME TO units" >/dev/null || fail "the view dropped"
echo "ok: under the lock the station ended in $took s; Ctrl-C ended it within 3 s"
