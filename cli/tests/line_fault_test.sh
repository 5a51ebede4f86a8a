#!/usr/bin/env bash
# A production line on one shared record: four stations with four readers each, every station
# taking its hub at once, some serial numbers on two stations' hubs, the PostgreSQL server killed
# (SIGKILL) in the middle and started again. Afterwards every unit is in the server exactly once,
# none lost, and no serial number was programmed by two stations. Then two stations on one computer
# under its host name, one killed (SIGKILL) while it holds claims: the other takes them once the
# killed one's lease lapses, none done twice. Prints the run's figures.
set -uo pipefail
cli=$1
readersim=$2
samples=$3
source "$(dirname "${BASH_SOURCE[0]}")/shared_record_env.sh"
unit_lines() { cat "$work"/station-*.out 2>/dev/null | grep -c ' | [0-9]* done'; }
wait_total() {
    for _ in $(seq 600); do
        [ "$(unit_lines)" -ge "$1" ] && return 0
        sleep 0.1
    done
    fail "the line did not get to $1 units: $(cat "$work"/station-*.out)"
}

make_server
db="host=$sock dbname=line user=kardiv"
# Station n sees its own vendor id, 7n0n. Its hub: two serial numbers of its own, and two it
# shares with its neighbour (stations 1 and 2 share SH12-*, 3 and 4 share SH34-*). The first wave
# answers slowly, so that the server dies while exchanges are under way; the second wave is
# plugged in after the server is back.
pair() { [ "$1" -le 2 ] && echo 12 || echo 34; }
started=$(date +%s.%N)
for n in 1 2 3 4; do
    plug "U$n-a" --vid "7${n}0${n}" --slow 6
    plug_as "SH$(pair $n)-a@$n" "SH$(pair $n)-a" --vid "7${n}0${n}" --slow 6
done
for n in 1 2 3 4; do
    "$cli" provision "$script" --db "$db" --station "line-$n" --vid "7${n}0${n}" --count 4 \
        --once-per-serial --spool "$work/spool-$n.sqlite" \
        >"$work/station-$n.out" 2>"$work/station-$n.err" &
    stations+=($!)
done
wait_total 2
kill_server
killed=$(date +%s.%N)
wait_total 8
start_server
sleep 2.5 # a station asks a lost server again every two seconds
for n in 1 2 3 4; do
    plug "U$n-b" --vid "7${n}0${n}"
    plug_as "SH$(pair $n)-b@$n" "SH$(pair $n)-b" --vid "7${n}0${n}"
done
for n in 1 2 3 4; do
    wait "${stations[$((n - 1))]}"
    status=$?
    # 3: a unit failed (a claim lost to the neighbour, or none to be had while the server was
    # down); anything else is the station's own failure.
    [ "$status" -eq 0 ] || [ "$status" -eq 3 ] ||
        fail "station $n ended with $status: $(cat "$work/station-$n.out" "$work/station-$n.err")"
done
stations=()
ended=$(date +%s.%N)

rows=$(sql "SELECT count(*) FROM units")
ids=$(sql "SELECT count(DISTINCT unit_id) FROM units")
[ "$rows" -eq 16 ] && [ "$ids" -eq 16 ] ||
    fail "units in the server: $rows rows, $ids unit ids: $(sql 'SELECT station, serial, result, reason_code FROM units ORDER BY station')"
for n in 1 2 3 4; do
    [ "$(sql "SELECT count(*) FROM units WHERE station = 'line-$n'")" -eq 4 ] ||
        fail "units of line-$n: $(sql "SELECT serial, result FROM units WHERE station = 'line-$n'")"
    run_report=$("$cli" report --db "$work/spool-$n.sqlite" --csv | grep -c ',done,')
    [ "$run_report" -eq 0 ] || fail "units left in line-$n's spool: $run_report"
done
twice=$(sql "SELECT string_agg(serial, ',') FROM (SELECT serial FROM units WHERE result = 'done'
    GROUP BY serial HAVING count(DISTINCT station) > 1) AS s")
[ -z "$twice" ] || fail "programmed by two stations: $twice"
[ "$(sql "SELECT count(*) FROM units WHERE result = 'started'")" -eq 0 ] || fail "units left started"

echo "line: 4 stations x 4 readers, one PostgreSQL server killed with SIGKILL and started again"
echo "units in the server: $rows (unit ids: $ids), each station's 4, spools empty"
echo "by result: $(sql "SELECT string_agg(result || coalesce(NULLIF(':' || reason_code, ':'), '') || ' ' || n, ', ')
    FROM (SELECT result, reason_code, count(*) AS n FROM units GROUP BY 1, 2 ORDER BY 1, 2) AS r")"
echo "serial numbers done by two stations: none"
echo "spooled while the server was down and sent on: $(cat "$work"/station-*.err |
    grep -o '[0-9]* spooled unit(s) sent on' | awk '{s += $1} END {print s + 0}')"
awk -v a="$started" -v k="$killed" -v e="$ended" \
    'BEGIN {printf "server killed %.1f s into the run; the line took %.1f s\n", k - a, e - a}'

# Two stations on this computer under its host name (no --station), the first killed (SIGKILL)
# while it holds two claims: the second is refused those serial numbers while the killed one's
# lease holds, and takes them once it lapses, within the lease (30 s); no serial is done twice.
lease_seconds=30
for s in KL1 KL2; do
    plug_as "$s@k" "$s" --vid 7901 --echo-on-attempt 30
done
"$cli" provision "$script" --db "$db" --vid 7901 --count 2 --once-per-serial >"$work/k.out" 2>&1 &
doomed=$!
stations+=($doomed)
wait_sql "SELECT count(*) FROM serial_claims WHERE serial LIKE 'KL_' AND NOT done" 2
"$cli" provision "$script" --db "$db" --vid 7902 --once-per-serial >"$work/l.out" 2>"$work/l.err" &
survivor=$!
stations+=($survivor)
for _ in $(seq 100); do
    grep -q '^Provisioning with' "$work/l.out" && break
    sleep 0.1
done
kill -KILL "$doomed"
wait "$doomed" 2>/dev/null
killed=$(date +%s.%N)
unplug KL1@k
unplug KL2@k
# The serial numbers not taken yet offered to the survivor together, again and again (readers
# plugged in, their unit lines awaited, the readers pulled out), until it takes them.
declare -A released=() refused_at=() taken_at=()
refused=0
lines_of() { grep -c " $1 " "$work/l.out"; }
offer() {
    local serial
    declare -A before=()
    for serial in "$@"; do
        before[$serial]=$(lines_of "$serial")
        plug_as "$serial@l" "$serial" --vid 7902
    done
    for serial in "$@"; do
        for _ in $(seq 100); do
            [ "$(lines_of "$serial")" -gt "${before[$serial]}" ] && break
            sleep 0.05
        done
    done
    for serial in "$@"; do
        unplug "$serial@l"
        if grep " $serial " "$work/l.out" | tail -n1 | grep -q " $serial done "; then
            released[$serial]=yes
        elif grep " $serial " "$work/l.out" | tail -n1 | grep -q " $serial failed .*claimed-elsewhere"; then
            refused=$((refused + 1))
        else
            fail "the survivor's unit of $serial: $(cat "$work/l.out" "$work/l.err")"
        fi
    done
}
while [ ${#released[@]} -lt 2 ]; do
    awk -v k="$killed" -v n="$(date +%s.%N)" -v l=$lease_seconds 'BEGIN {exit !(n - k > l + 15)}' &&
        fail "claims not released $lease_seconds s after the kill: $(cat "$work/l.out")"
    pending=()
    for s in KL1 KL2; do
        [ -n "${released[$s]:-}" ] || pending+=("$s")
    done
    offer "${pending[@]}"
    sleep 0.2
done
kill -INT "$survivor"
wait "$survivor" 2>/dev/null
stations=()
[ "$refused" -ge 2 ] || fail "the survivor was not refused while the lease held: $(cat "$work/l.out")"
# Each claim was released between the survivor's last refused unit and its first done one, by the
# times the record holds of them (this computer's clock, as the kill's).
since_kill() {
    sql "SELECT round((extract(epoch FROM $1(time::timestamptz)) - $killed)::numeric, 1) FROM units
        WHERE serial = '$2' AND $3"
}
for s in KL1 KL2; do
    refused_at[$s]=$(since_kill max "$s" "reason_code = 'claimed-elsewhere'")
    taken_at[$s]=$(since_kill min "$s" "result = 'done'")
    awk -v t="${taken_at[$s]}" -v l=$lease_seconds 'BEGIN {exit !(t <= l + 2)}' ||
        fail "$s released late: taken ${taken_at[$s]} s after the kill"
done
twice=$(sql "SELECT string_agg(serial, ',') FROM (SELECT serial FROM units WHERE result = 'done'
    AND serial LIKE 'KL_' GROUP BY serial HAVING count(*) > 1) AS s")
[ -z "$twice" ] || fail "done twice: $twice"
# A station that starts after the lapse marks what the killed one left started.
plug KL3 --vid 7903
"$cli" provision "$script" --db "$db" --vid 7903 --count 1 >"$work/n.out" 2>"$work/n.err" ||
    fail "the station after the lapse: $(cat "$work/n.out" "$work/n.err")"
grep -q '^kardiv-cli provision: 2 unit(s) of a station that ended' "$work/n.err" ||
    fail "the killed station's units: $(cat "$work/n.err")"
[ "$(sql "SELECT count(*) FROM units WHERE result = 'started'")" -eq 0 ] ||
    fail "units left started: $(sql "SELECT serial, station, instance FROM units WHERE result = 'started'")"
echo "two stations named $(uname -n) on one server, one killed with SIGKILL holding 2 claims:"
echo "serial numbers done twice: none; the other station refused them $refused time(s), then took them"
for s in KL1 KL2; do
    echo "claim of $s released between ${refused_at[$s]} and ${taken_at[$s]} s after the kill (lease $lease_seconds s)"
done
echo "ok"
