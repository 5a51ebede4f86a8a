#!/usr/bin/env bash
# A production line on one shared record: four stations with four readers each, every station
# taking its hub at once, some serial numbers on two stations' hubs, the PostgreSQL server killed
# (SIGKILL) in the middle and started again. Afterwards every unit is in the server exactly once,
# none lost, and no serial number was programmed by two stations. Prints the run's figures.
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
echo "ok"
