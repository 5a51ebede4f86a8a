#!/usr/bin/env bash
# The provisioning station against stand-in readers plugged in and pulled out by the test: ten
# units with a silent reader, one that answers with a wrong CRC and one pulled out in the middle
# of being programmed; the record holds exactly that, a second run with --once-per-serial skips
# the verified readers, a station killed during a unit keeps every unit before it, and a record
# this user may not write is refused with the reason.
set -uo pipefail
cli=$1
readersim=$2
samples=$3
work=$(mktemp -d)
chmod 755 "$work"
XDG_RUNTIME_DIR=$work/run
XDG_DATA_HOME=$work/data
mkdir -m 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR XDG_DATA_HOME
# The stand-ins answer the knock without the lock lights: no display is needed.
unset DISPLAY
script=$samples/vcp-crlf.tvk
db=$work/station.sqlite
declare -A sims=()
cleanup() {
    kill "${sims[@]}" "${station:-}" 2>/dev/null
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
# plug SERIAL [stand-in options]: a VRK-652 with that serial number, announced to the watch.
plug() {
    local serial=$1
    shift
    "$readersim" --announce --model VRK-652 --serial "$serial" "$@" >"$work/$serial.out" &
    sims[$serial]=$!
    for _ in $(seq 50); do
        [ -s "$work/$serial.out" ] && return 0
        sleep 0.1
    done
    fail "the stand-in $serial did not start"
}
unplug() {
    kill "${sims[$1]}" 2>/dev/null
    wait "${sims[$1]}" 2>/dev/null
    unset "sims[$1]"
}
# Waits until the station's output has N unit lines (lines with a tally).
wait_units() {
    for _ in $(seq 300); do
        [ "$(grep -c ' | [0-9]* done' "$work/station.out")" -ge "$1" ] && return 0
        kill -0 "$station" 2>/dev/null || return 0
        sleep 0.1
    done
    fail "the station did not get to $1 units: $(cat "$work/station.out")"
}
# The record's result and reason of a serial number, from the CSV report.
record_of() {
    awk -F, -v s="$1" 'NR > 1 && $5 == s { print $10 ": " $11 }' <<<"$csv"
}

for command in provision report; do
    run "$cli" "$command" --help
    [ "$status" -eq 0 ] && grep -q "^  $command " <<<"$out" || fail "$command --help: $status $out"
done
run "$cli" provision --count 0 "$script"
[ "$status" -eq 2 ] || fail "--count 0 ended with $status"
run "$cli" provision --db "$db" "$work/missing.tvk"
[ "$status" -eq 2 ] && [ ! -e "$db" ] || fail "a missing script ended with $status: $err"
run "$cli" report --db "$db"
[ "$status" -eq 6 ] && [[ $err == "kardiv-cli report: $db: "* ]] && [ ! -e "$db" ] ||
    fail "report of a missing record: $status $err"
# The default record, before any station ran: nothing is made.
run "$cli" report
[ "$status" -eq 6 ] && [ ! -e "$XDG_DATA_HOME" ] || fail "report of no default record: $status $err"

expected_block=$("$cli" edit --model VRK-652 --firmware 0150 "load=$script" --print block)
[ ${#expected_block} -eq 120 ] || fail "edit --print block: $expected_block"

# Ten units: five plugged in before the station starts, the others while it works, the done
# ones pulled out again as a technician would.
for n in 01 02 03 04 05; do
    plug "ST$n" $([ $n = 04 ] && echo --no-echo)
done
"$cli" provision "$script" --db "$db" --count 10 >"$work/station.out" 2>"$work/station.err" &
station=$!
wait_units 2
for n in 06 07 08 09 10; do
    case $n in
    06) plug "ST$n" --wrong-crc ;;
    # Drops the line where it would acknowledge the block: pulled out while being programmed.
    08) plug "ST$n" --hangup-after 1 ;;
    *) plug "ST$n" ;;
    esac
done
unplug ST01
unplug ST02
wait "$station"
status=$?
station_out=$(cat "$work/station.out")
[ "$status" -eq 3 ] || fail "the station ended with $status: $station_out $(cat "$work/station.err")"
[ "$(grep -c ' | ' <<<"$station_out")" -eq 10 ] || fail "unit lines: $station_out"
tail -n1 <<<"$station_out" | grep -qx 'Station ended: 7 done, 2 failed, 1 interrupted, 0 skipped' ||
    fail "tally: $station_out"
grep -q '^COM[0-9]* VRK-652 01.50 ST04 failed [0-9.]* s: VRK-652 não responde | ' <<<"$station_out" ||
    fail "the silent reader's line: $station_out"

run "$cli" report --db "$db" --csv
csv=$out
[ "$status" -eq 0 ] && [ "$(wc -l <<<"$csv")" -eq 11 ] || fail "report --csv: $status $csv"
for n in 01 02 03 05 07 09 10; do
    [ "$(record_of ST$n)" = "done: " ] || fail "ST$n: $(record_of ST$n)"
done
[ "$(record_of ST04)" = "failed: VRK-652 não responde" ] || fail "ST04: $(record_of ST04)"
[ "$(record_of ST06)" = "failed: Erro de CRC " ] || fail "ST06: $(record_of ST06)"
[[ $(record_of ST08) == "interrupted: the reader was unplugged during the exchange"* ]] ||
    fail "ST08: $(record_of ST08)"
# Every unit that got a block records the script's block, its CRC and this station.
[ "$(awk -F, -v b="$expected_block" -v c="${expected_block: -4}" -v h="$(hostname)" \
    'NR > 1 && $8 == b && $9 == c && $2 == h && $7 == "vcp-crlf.tvk" && $6 ~ /^COM/' <<<"$csv" |
    wc -l)" -eq 10 ] || fail "blocks in the record: $csv"
run "$cli" report --db "$db" --json
[ "$(grep -c '^{"time":"[0-9-]*T[0-9:.]*Z","host":.*"result":"done".*}$' <<<"$out")" -eq 7 ] ||
    fail "report --json: $out"
run "$cli" report --db "$db"
[ "$(tail -n1 <<<"$out")" = "10 units: 7 done, 2 failed, 1 interrupted, 0 skipped" ] ||
    fail "report: $out"
for serial in "${!sims[@]}"; do
    unplug "$serial"
done

# The same ten again, now all sound: the seven verified ones are skipped.
for n in 01 02 03 04 05 06 07 08 09 10; do
    plug "ST$n"
done
run "$cli" provision "$script" --db "$db" --count 10 --once-per-serial
[ "$status" -eq 0 ] || fail "the second run ended with $status: $out $err"
tail -n1 <<<"$out" | grep -qx 'Station ended: 3 done, 0 failed, 0 interrupted, 7 skipped' ||
    fail "the second run: $out"
run "$cli" report --db "$db" --csv
csv=$(tail -n +12 <<<"$out")
for n in 04 06 08; do
    [ "$(record_of ST$n)" = "done: " ] || fail "second run ST$n: $(record_of ST$n)"
done
[ "$(grep -c ',skipped,verified before with this block,' <<<"$csv")" -eq 7 ] ||
    fail "second run skipped: $csv"
for serial in "${!sims[@]}"; do
    unplug "$serial"
done

# Killed during a unit: the units before it stay, the record opens and takes more.
killed=$work/killed.sqlite
plug K1
plug K2
"$cli" provision "$script" --db "$killed" >"$work/station.out" 2>&1 &
station=$!
wait_units 2
# A silent reader keeps the station knocking for seconds: killed at its second knock.
plug K3 --no-echo
for _ in $(seq 100); do
    grep -q 'knock 2 unanswered' "$work/K3.out" && break
    sleep 0.05
done
grep -q K3 "$work/station.out" && fail "the slow unit ended early: $(cat "$work/station.out")"
kill -KILL "$station"
wait "$station" 2>/dev/null
run "$cli" report --db "$killed" --csv
[ "$status" -eq 0 ] && [ "$(wc -l <<<"$out")" -eq 3 ] &&
    [ "$(grep -c ',done,' <<<"$out")" -eq 2 ] || fail "report after the kill: $status $out $err"
unplug K3
run "$cli" provision "$script" --db "$killed" --count 1
[ "$status" -eq 0 ] || fail "a station on the killed one's record: $status $err"
unplug K1
unplug K2

# Ctrl-C during a unit: the unit is recorded as interrupted (in the default record, in a data
# folder made private to the user), the tally shown, status 130.
plug C1 --no-echo
"$cli" provision "$script" >"$work/station.out" 2>&1 &
station=$!
for _ in $(seq 100); do
    grep -q 'knock 1 unanswered' "$work/C1.out" && break
    sleep 0.05
done
kill -INT "$station"
wait "$station"
status=$?
[ "$status" -eq 130 ] && tail -n1 "$work/station.out" |
    grep -qx 'Station ended: 0 done, 0 failed, 1 interrupted, 0 skipped' ||
    fail "Ctrl-C ended with $status: $(cat "$work/station.out")"
run "$cli" report --csv
grep -q ',C1,.*,interrupted,the station was stopped by signal 2,' <<<"$out" || fail "Ctrl-C: $out"
[ -f "$XDG_DATA_HOME/kardiv/station.sqlite" ] && [ "$(stat -c %a "$XDG_DATA_HOME/kardiv")" = 700 ] ||
    fail "the default record: $(ls -la "$XDG_DATA_HOME/kardiv")"
unplug C1

# A record this user may not write, named or in a data folder it may not make: the reason, and
# no reader touched.
if [ "$(id -u)" -eq 0 ]; then
    locked=$work/locked
    mkdir -m 755 "$locked"
    for where in "--db $locked/station.sqlite" "XDG_DATA_HOME=$locked"; do
        db_option=()
        data_home=$XDG_DATA_HOME
        case $where in
        --db*) db_option=(--db "$locked/station.sqlite") ;;
        *) data_home=$locked ;;
        esac
        run setpriv --reuid=65534 --regid=65534 --clear-groups env XDG_DATA_HOME="$data_home" \
            "$cli" provision "$script" "${db_option[@]}" --count 1
        [ "$status" -eq 6 ] && [[ $err == "kardiv-cli provision: "*"$locked/"*": "* ]] ||
            fail "an unwritable record ($where): $status $err"
    done
    [ -z "$(ls -A "$locked")" ] || fail "files left in $locked"
fi
echo "the station recorded what happened"
