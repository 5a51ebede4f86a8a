#!/usr/bin/env bash
# The provisioning station against stand-in readers plugged in and pulled out by the test: ten
# units with a silent reader, one that answers with a wrong CRC and one pulled out in the middle
# of being programmed; the record holds exactly that, a second run with --once-per-serial skips
# the verified readers that still hold the block, a station killed during a unit keeps every unit
# before it and the one it was writing, and a record this user may not write is refused with the
# reason. Then a table of cases where the record or the script changes under the station.
set -uo pipefail
cli=$1
readersim=$2
samples=$3
as_nobody=$(dirname "$0")/../../scripts/as-nobody.sh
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
source "$(dirname "${BASH_SOURCE[0]}")/station_readers.sh"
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
# The record's reason code of a serial number, from the CSV report.
code_of() {
    awk -F, -v s="$1" 'NR > 1 && $5 == s { print $15 }' <<<"$csv"
}
# A CSV cell as written to keep an identifier text in a spreadsheet: "=""0209""" is 0209.
unquote_ids() {
    sed -E 's/"=""([^"]*)"""/\1/g'
}

for command in provision report; do
    run "$cli" "$command" --help
    [ "$status" -eq 0 ] && grep -q "^  $command " <<<"$out" || fail "$command --help: $status $out"
done
run "$cli" provision --count 0 "$script"
[ "$status" -eq 2 ] || fail "--count 0 ended with $status"
run "$cli" provision --db "$db" "$work/missing.tvk"
[ "$status" -eq 2 ] && [ ! -e "$db" ] || fail "a missing script ended with $status: $err"
# A slot map with a wrong line is refused before the station starts: no record is made.
printf '1-2.1 = A1\n1-2.2 = A1\n' >"$work/hub.slots"
run "$cli" provision --db "$db" --slots "$work/hub.slots" "$script"
[ "$status" -eq 2 ] && [ ! -e "$db" ] &&
    [[ $err == *"$work/hub.slots:2: the label A1 is already given to 1-2.1 on line 1"* ]] ||
    fail "a wrong slot map: $status $err"
# So is a lot or operator that would break a line or a column.
run "$cli" provision --db "$db" --lot $'L1\r\nL2' "$script"
[ "$status" -eq 2 ] && [ ! -e "$db" ] && [ -z "$out" ] &&
    [ "$err" = "kardiv-cli provision: --lot takes no control characters (tab, line break, escape)" ] ||
    fail "a lot with a line break: $status $out $err"
run "$cli" provision --db "$db" --operator "$(printf 'a%.0s' {1..65})" "$script"
[ "$status" -eq 2 ] && [ ! -e "$db" ] &&
    [ "$err" = "kardiv-cli provision: --operator takes at most 64 characters" ] ||
    fail "an operator too long: $status $out $err"
run "$cli" report --db "$db"
[ "$status" -eq 6 ] && [[ $err == "kardiv-cli report: $db: "* ]] && [ ! -e "$db" ] ||
    fail "report of a missing record: $status $err"
# A connection text with a password, its first keyword one the station has no use for or one
# libpq does not know: refused, the password unshown, and no SQLite file named after it.
mkdir "$work/cwd"
for text in "target_session_attrs=any host=$work/none password=Bypass1" "hots=$work/none password=Typo2"; do
    run env -C "$work/cwd" "$cli" provision "$script" --db "$text"
    [ "$status" -eq 2 ] && [ -z "$(ls -A "$work/cwd")" ] && [[ $out$err != *Bypass1* ]] &&
        [[ $out$err != *Typo2* ]] || fail "provision --db '$text': $status $out $err $(ls "$work/cwd")"
    run env -C "$work/cwd" "$cli" report --db "$text"
    [ "$status" -eq 2 ] && [ -z "$(ls -A "$work/cwd")" ] && [[ $out$err != *Bypass1* ]] &&
        [[ $out$err != *Typo2* ]] || fail "report --db '$text': $status $out $err"
done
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
grep -q '^COM[0-9]* VRK-652 01.50 ST04 failed [0-9.]* s: no-answer: the reader does not answer | ' <<<"$station_out" ||
    fail "the silent reader's line: $station_out"

run "$cli" report --db "$db" --csv
csv=$(unquote_ids <<<"$out")
[ "$status" -eq 0 ] && [ "$(wc -l <<<"$csv")" -eq 11 ] || fail "report --csv: $status $csv"
for n in 01 02 03 05 07 09 10; do
    [ "$(record_of ST$n)" = "done: " ] || fail "ST$n: $(record_of ST$n)"
done
[ "$(record_of ST04)" = "failed: the reader does not answer" ] || fail "ST04: $(record_of ST04)"
[ "$(record_of ST06)" = "failed: the reader's reply fails its CRC check" ] || fail "ST06: $(record_of ST06)"
[[ $(record_of ST08) == "interrupted: the reader was unplugged during the exchange"* ]] ||
    fail "ST08: $(record_of ST08)"
# Each unit's reason code: none for a done one.
for unit in ST01: ST04:no-answer ST06:bad-reply ST08:unplugged; do
    [ "$(code_of "${unit%%:*}")" = "${unit#*:}" ] || fail "${unit%%:*}'s code: $(code_of "${unit%%:*}")"
done
# Every unit that got a block records the script's block, its CRC and this station.
[ "$(awk -F, -v b="$expected_block" -v c="${expected_block: -4}" -v h="$(hostname)" \
    'NR > 1 && $8 == b && $9 == c && $2 == h && $7 == "vcp-crlf.tvk" && $6 ~ /^COM/' <<<"$csv" |
    wc -l)" -eq 10 ] || fail "blocks in the record: $csv"
# Given no --station, each unit carries the host name, as a server's units do.
[ "$(awk -F, -v h="$(hostname)" 'NR > 1 && $18 == h' <<<"$csv" | wc -l)" -eq 10 ] ||
    fail "the default station: $csv"
run "$cli" report --db "$db" --json
[ "$(grep -c '^{"time":"[0-9-]*T[0-9:.]*Z","host":.*"result":"done".*}$' <<<"$out")" -eq 7 ] ||
    fail "report --json: $out"
grep -q '"serialNumber":"ST06",.*"reason":"the reader'"'"'s reply fails its CRC check","reasonCode":"bad-reply",' <<<"$out" ||
    fail "report --json's reason code: $out"
run "$cli" report --db "$db"
[ "$(tail -n1 <<<"$out")" = "10 units: 7 done, 2 failed, 1 interrupted, 0 skipped" ] &&
    [[ $out == "slot "* ]] || fail "report: $out"
# The batch counted, the record named as the operand; a page that cannot be written is an
# error that leaves the path as it was.
run "$cli" report --summary "$db"
[ "$status" -eq 0 ] && [ "$(head -n1 <<<"$out")" = "10 units: 7 done, 2 failed, 1 interrupted, 0 skipped" ] &&
    grep -q "^$(hostname) *10 *7 *2 *1 *0$" <<<"$out" && grep -q '^bad-reply  *1 ' <<<"$out" ||
    fail "report --summary: $status $out $err"
run "$cli" report --summary --json --db "$db"
[[ $status -eq 0 && $out == '{"units":10,"done":7,"failed":2,"interrupted":1,"skipped":0,'* ]] ||
    fail "report --summary --json: $status $out"
# A shift's units, told in its local time; the readers to take again: the three not done.
run env TZ=America/Sao_Paulo "$cli" report --db "$db" --summary --since 2020-01-01T03:00Z \
    --station "$(hostname)" --script vcp-crlf.tvk
[ "$status" -eq 0 ] &&
    [ "$(head -n1 <<<"$out")" = "units of station $(hostname) and script vcp-crlf.tvk from 2020-01-01 00:00:00 -03" ] &&
    [ "$(sed -n 2p <<<"$out")" = "10 units: 7 done, 2 failed, 1 interrupted, 0 skipped" ] &&
    grep -q "^first [0-9-]* [0-9:]* -03, last " <<<"$out" || fail "report of a shift: $status $out $err"
run "$cli" report --db "$db" --csv --until 2000-01-01
[ "$status" -eq 0 ] && [ "$(wc -l <<<"$out")" -eq 1 ] || fail "report --csv of no unit: $status $out"
run "$cli" report --db "$db" --since yesterday
[ "$status" -eq 2 ] && [ -z "$out" ] &&
    [[ $err == "kardiv-cli report: --since takes an ISO 8601 date or date-time: "* ]] ||
    fail "report --since yesterday: $status $out $err"
run "$cli" report --db "$db" --rework
[ "$status" -eq 0 ] && [ "$(tail -n1 <<<"$out")" = "3 serials to rework" ] &&
    grep -q '^ST04  .* failed  *no-answer  *the reader does not answer$' <<<"$out" ||
    fail "report --rework: $status $out $err"
mkdir "$work/page-folder"
for page in "$work/no-folder/batch.html" "$work/page-folder"; do
    run "$cli" report --html "$page" "$db"
    [ "$status" -eq 7 ] && [ -z "$out" ] && [[ $err == "kardiv-cli report: cannot write $page: "* ]] ||
        fail "report --html $page: $status $out $err"
done
[ -d "$work/page-folder" ] && [ -z "$(ls -A "$work/page-folder")" ] && [ ! -e "$work/no-folder" ] ||
    fail "a page that could not be written changed the folder"
run "$cli" report --html "$work/batch.html" "$db"
[ "$status" -eq 0 ] && grep -q '<svg id="reason-chart"' "$work/batch.html" &&
    [ "$(ls -A "$work" | grep -c batch.html)" -eq 1 ] || fail "report --html: $status $out $err"
run "$cli" report --html "$work/batch.html" "$db"
[ "$status" -eq 0 ] || fail "report --html over its own page: $status $out $err"
# Anything else at the path is left as it is: the record itself, a FIFO, another file.
cp "$db" "$work/db-before"
mkfifo "$work/fifo"
printf 'notes\n' >"$work/notes.html"
for page in "$db" "$work/fifo" "$work/notes.html"; do
    run "$cli" report --html "$page" "$db"
    [ "$status" -eq 2 ] && [ -z "$out" ] &&
        [[ $err == "kardiv-cli report: $page is not a page kardiv-cli report wrote"* ]] ||
        fail "report --html $page: $status $out $err"
done
cmp -s "$db" "$work/db-before" && [ -p "$work/fifo" ] && [ "$(cat "$work/notes.html")" = notes ] ||
    fail "a refused page changed the file at its path"
run "$cli" report --db "$db"
[ "$(tail -n1 <<<"$out")" = "10 units: 7 done, 2 failed, 1 interrupted, 0 skipped" ] ||
    fail "the record after a refused page: $out $err"
rm "$work/fifo" "$work/notes.html" "$work/db-before"
for serial in "${!sims[@]}"; do
    unplug "$serial"
done

# The same ten again, now all sound: the verified ones that still hold the block are skipped,
# ST01 (verified, but since set back) is programmed again: the record alone does not skip it.
for n in 01 02 03 04 05 06 07 08 09 10; do
    case $n in
    01 | 04 | 06 | 08) plug "ST$n" ;;
    *) plug "ST$n" --tvk "$script" ;;
    esac
done
run "$cli" provision "$script" --db "$db" --count 10 --once-per-serial
[ "$status" -eq 0 ] || fail "the second run ended with $status: $out $err"
tail -n1 <<<"$out" | grep -qx 'Station ended: 4 done, 0 failed, 0 interrupted, 6 skipped' ||
    fail "the second run: $out"
run "$cli" report --db "$db" --csv
csv=$(sed 2,11d <<<"$out" | unquote_ids)
for n in 01 04 06 08; do
    [ "$(record_of ST$n)" = "done: " ] || fail "second run ST$n: $(record_of ST$n) $csv"
done
[ "$(grep -c ',skipped,verified before with this block; the reader holds it,.*,device,verified-before,[^,]*,,[^,]*,,$' \
    <<<"$csv")" -eq 6 ] || fail "second run skipped: $csv"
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
# The reader it was writing stays in the record, as interrupted.
run "$cli" report --db "$killed" --csv
[ "$status" -eq 0 ] && [ "$(wc -l <<<"$out")" -eq 4 ] &&
    [ "$(grep -c ',done,' <<<"$out")" -eq 2 ] &&
    grep -q ',K3,.*,interrupted,no outcome recorded: the station ended while' <<<"$out" ||
    fail "report after the kill: $status $out $err"
unplug K3
# Its lease still holds: a station started at once leaves the unit alone, as it would a living
# station's; once the lease has lapsed (its renewal moved back past the 30 s), the next one marks it.
run "$cli" provision "$script" --db "$killed" --count 1
[ "$status" -eq 0 ] && ! grep -q 'unit(s) of a station that ended' <<<"$err" ||
    fail "a station within the killed one's lease: $status $err"
sqlite3 "$killed" "UPDATE station_instances SET renewed = renewed - 31.0 / 86400" ||
    fail "the lease moved back"
run "$cli" provision "$script" --db "$killed" --count 1
[ "$status" -eq 0 ] && grep -q '^kardiv-cli provision: 1 unit(s) of a station that ended' <<<"$err" ||
    fail "a station on the killed one's record: $status $err"
run "$cli" report --db "$killed" --csv
grep -q ',K3,.*,interrupted,the station ended while it was writing this reader' <<<"$out" ||
    fail "the killed unit once the next station started: $out"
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
    # nobody reads the script from here: the checkout may sit where only root may enter.
    own_script=$work/$(basename "$script")
    cp "$script" "$own_script"
    for where in "--db $locked/station.sqlite" "XDG_DATA_HOME=$locked"; do
        db_option=()
        data_home=$XDG_DATA_HOME
        case $where in
        --db*) db_option=(--db "$locked/station.sqlite") ;;
        *) data_home=$locked ;;
        esac
        run "$as_nobody" XDG_DATA_HOME="$data_home" "$cli" provision "$own_script" \
            "${db_option[@]}" --count 1
        [ "$status" -eq 6 ] && [[ $err == "kardiv-cli provision: "*"$locked/"*": "* ]] ||
            fail "an unwritable record ($where): $status $err"
    done
    [ -z "$(ls -A "$locked")" ] || fail "files left in $locked"
    # A record this user may only read (a read-only mount, a folder of another user): the report
    # reads it, the station says why it cannot use it.
    cp "$killed" "$locked/station.sqlite"
    chmod 644 "$locked/station.sqlite"
    run "$as_nobody" "$cli" report --db "$locked/station.sqlite"
    [ "$status" -eq 0 ] && grep -q '^5 units: 4 done' <<<"$out" || fail "a read-only report: $status $out $err"
    run "$as_nobody" "$cli" provision "$own_script" --db "$locked/station.sqlite" --count 1
    [ "$status" -eq 6 ] && [[ $err == *"the station cannot write it (a read-only file or mount)"* ]] ||
        fail "a read-only record for the station: $status $err"
    rm "$locked/station.sqlite"
fi
for command in provision report; do
    run "$cli" "$command" --db "" "$script"
    [ "$status" -eq 2 ] && [[ $err == *"--db needs a file name"* ]] || fail "$command --db '': $status $err"
done

# The cases where the world changes under the station. Each starts with no reader plugged in.
start_station() { # OUTPUT-NAME ARGS...: the station in the background, its pid in $station
    local name=$1
    shift
    "$cli" provision "$@" >"$work/$name.out" 2>"$work/$name.err" &
    station=$!
    for _ in $(seq 100); do
        grep -q '^Provisioning with' "$work/$name.out" && return 0
        sleep 0.05
    done
    fail "the station $name did not start: $(cat "$work/$name.err")"
}
unplug_all() {
    for serial in "${!sims[@]}"; do
        unplug "$serial"
    done
}

# Every unit gets the block of the script as it was at the start; a pipe works as a file.
case_script_changed() {
    local changing=$work/changing.tvk
    cp "$script" "$changing"
    plug SC1
    start_station station --db "$work/sc.sqlite" --count 3 "$changing"
    wait_units 1
    cp "$samples/vcp-stx-etx.tvk" "$changing"
    plug SC2
    wait_units 2
    rm "$changing"
    plug SC3
    wait "$station"
    status=$?
    [ "$status" -eq 0 ] || fail "changed script: $status $(cat "$work/station.out" "$work/station.err")"
    run "$cli" report --db "$work/sc.sqlite" --csv
    [ "$(unquote_ids <<<"$out" | awk -F, -v b="$expected_block" 'NR > 1 && $8 == b && $10 == "done"' |
        wc -l)" -eq 3 ] || fail "changed script, the blocks: $out"
    unplug_all
    plug SC4
    run "$cli" provision <(cat "$script") --db "$work/sc.sqlite" --count 1
    [ "$status" -eq 0 ] || fail "a script from a pipe: $status $out $err"
}

# The units written before stay: copied out beside the record; the next reader is not touched.
case_record_deleted() {
    local gone=$work/gone/station.sqlite
    mkdir "$work/gone"
    plug RD1
    start_station station --db "$gone" "$script"
    wait_units 1
    rm -f "$gone" "$gone-wal" "$gone-shm"
    plug RD2
    wait "$station"
    status=$?
    err=$(cat "$work/station.err")
    [ "$status" -eq 6 ] && grep -q "$gone is no longer the record this station opened" <<<"$err" ||
        fail "record deleted: $status $err"
    local copies=("$work"/gone/station-rescued-*.sqlite)
    [ -f "${copies[0]}" ] || fail "no copy of the deleted record: $err"
    run "$cli" report --db "${copies[0]}" --csv
    [ "$(grep -c ',RD1,.*,done,' <<<"$out")" -eq 1 ] && ! grep -q RD2 <<<"$out" ||
        fail "the copy of the deleted record: $out"
    grep -q 'RD2' "$work/station.out" && fail "RD2 was taken: $(cat "$work/station.out")"
    grep -q 'knock\|block' "$work/RD2.out" && fail "RD2 was written to: $(cat "$work/RD2.out")"
}

# The unit's line comes first, then what the record would have held, and the station stops.
case_write_failed() {
    local refusing=$work/refusing.sqlite
    plug WF0
    run "$cli" provision "$script" --db "$refusing" --count 1
    sqlite3 "$refusing" "CREATE TRIGGER refuse BEFORE UPDATE ON units WHEN NEW.result <> 'started'
        BEGIN SELECT RAISE(ABORT, 'disk full'); END" || fail "the trigger"
    unplug WF0
    # Both readers are taken at once; the station stops at the first failed write instead of
    # waiting for a third reader, and the other reader's unit, written too, is not lost either.
    plug WF1
    plug WF2
    run timeout 60 "$cli" provision "$script" --db "$refusing" --count 3
    [ "$status" -eq 6 ] || fail "failed write: $status $out $err"
    local unit
    for unit in WF1 WF2; do
        grep -q "^COM[0-9]* VRK-652 01.50 $unit done " <<<"$out" ||
            fail "failed write, the unit's line: $out"
        grep -q "^kardiv-cli provision: COM[0-9]* VRK-652 $unit done, but NOT recorded: .*disk full" \
            <<<"$err" && grep -q "would hold: {.*\"serialNumber\":\"$unit\".*\"result\":\"done\"" \
            <<<"$err" || fail "failed write, the message: $err"
    done
    grep -q 'start the station again' <<<"$err" || fail "failed write, the advice: $err"
    run "$cli" report --db "$refusing" --csv
    for unit in WF1 WF2; do
        grep -q ",$unit,.*,interrupted,no outcome recorded" <<<"$out" ||
            fail "failed write, the record: $out"
    done
}

# Serial numbers from the device: inert in a spreadsheet, named on a terminal. The stand-in's
# announcement carries no byte below 0x20; 0x9B is the terminals' one-byte escape (CSI).
case_formula_cells() {
    local csi=$'\x9b' hostile=$'\x9b2J\x7fE1'
    plug '=HYPERLINK("http://x")'
    plug 0042
    plug "$hostile"
    run "$cli" list
    [[ $out != *$csi* ]] && grep -q '  <9B>2J<7F>E1  ' <<<"$out" || fail "list: $out"
    run "$cli" provision "$script" --db "$work/cells.sqlite" --count 3
    [ "$status" -eq 0 ] && [[ $out != *$csi* ]] && grep -q ' <9B>2J<7F>E1 done ' <<<"$out" ||
        fail "the station's lines: $status $out $err"
    run "$cli" report --db "$work/cells.sqlite"
    [[ $out != *$csi* ]] && grep -q '  <9B>2J<7F>E1  ' <<<"$out" || fail "report: $out"
    run "$cli" report --db "$work/cells.sqlite" --csv
    [[ $out == $'\xEF\xBB\xBF'time,* ]] && grep -q ',"'"'"'=HYPERLINK(""http://x"")",' <<<"$out" &&
        grep -q ',"=""0042""",' <<<"$out" && grep -q ',"=""01.50""",' <<<"$out" ||
        fail "the CSV: $out"
}

# Two stations on one record: each reader is done once, whichever station takes it.
case_two_stations() {
    local shared=$work/shared.sqlite
    for n in 1 2 3 4 5 6; do
        plug "TS$n"
    done
    start_station first --db "$shared" --once-per-serial "$script"
    local first=$station
    start_station second --db "$shared" --once-per-serial "$script"
    for _ in $(seq 300); do
        [ "$("$cli" report --db "$shared" --csv | grep -c ',done,')" -ge 6 ] && break
        sleep 0.1
    done
    sleep 1
    kill -INT "$first" "$station"
    wait "$first" "$station"
    run "$cli" report --db "$shared" --csv
    for n in 1 2 3 4 5 6; do
        [ "$(grep -c ",TS$n,.*,done," <<<"$out")" -eq 1 ] || fail "TS$n with two stations: $out"
    done
}

# Each station's name kept with its units: the table of a record two stations wrote leads with
# it, one station's record keeps its table.
case_named_stations() {
    local named=$work/named.sqlite bench
    for bench in bancada-1 bancada-2; do
        plug "NS-$bench"
        run "$cli" provision --station "$bench" --db "$named" --count 1 "$script"
        [ "$status" -eq 0 ] || fail "provision --station $bench: $status $out $err"
        run "$cli" report "$named"
        [[ $out == "slot "* ]] || [ "$bench" = bancada-2 ] || fail "one station's table: $out"
        unplug "NS-$bench"
    done
    [[ $out == "station  "* ]] && grep -q '^bancada-1  .* NS-bancada-1 *done ' <<<"$out" &&
        grep -q '^bancada-2  .* NS-bancada-2 *done ' <<<"$out" || fail "two stations' table: $out"
    run "$cli" report --csv "$named"
    [ "$(grep -c ',NS-\(bancada-[12]\),.*,\1,,$' <<<"$out")" -eq 2 ] || fail "the stations' CSV: $out"
}

# The batch and who made it, given to the station: said on its start line, kept with each unit,
# shown by the table and counted by the summary.
case_lot_and_operator() {
    local batch=$work/batch.sqlite
    plug LO1
    run "$cli" provision --db "$batch" --count 1 --lot "L-2026/12" --operator "Zé Conceição" "$script"
    [ "$status" -eq 0 ] && grep -q "^Provisioning with vcp-crlf.tvk, record $batch; lot L-2026/12, operator Zé Conceição; plug" <<<"$out" ||
        fail "the station given a lot: $status $out $err"
    unplug LO1
    plug LO2
    run "$cli" provision --db "$batch" --count 1 --lot L-7 "$script"
    [ "$status" -eq 0 ] || fail "the station given a lot alone: $status $out $err"
    unplug LO2
    run "$cli" report "$batch"
    [[ $out == "lot        operator      slot "* ]] && grep -q '^L-2026/12  Zé Conceição  .* LO1 *done ' <<<"$out" &&
        grep -q '^L-7        -             .* LO2 *done ' <<<"$out" || fail "the table of a batch: $out"
    run "$cli" report "$batch" --csv
    grep -q ',LO1,.*,L-2026/12,Zé Conceição$' <<<"$out" && grep -q ',LO2,.*,L-7,$' <<<"$out" ||
        fail "the CSV of a batch: $out"
    run "$cli" report "$batch" --summary
    grep -q '^L-2026/12  *1  *1  *0  *0  *0$' <<<"$out" && grep -q '^L-7  *1  *1  *0  *0  *0$' <<<"$out" &&
        grep -q '^Zé Conceição  *1  *1  *0  *0  *0$' <<<"$out" && grep -q '^(none)  *1  *1  *0  *0  *0$' <<<"$out" ||
        fail "the summary of a batch: $out"
    # One lot's units, in the record's query.
    run "$cli" report "$batch" --lot L-7
    [ "$(head -n1 <<<"$out")" = "units of lot L-7" ] && grep -q '^L-7  .* LO2 *done ' <<<"$out" &&
        [ "$(tail -n1 <<<"$out")" = "1 units: 1 done, 0 failed, 0 interrupted, 0 skipped" ] ||
        fail "the table of a lot: $out"
}

# A copy of a record in use: report --backup takes the units a running station still holds in
# the write-ahead log, which a copy of the file alone misses; once the station ends, the file
# alone holds every unit, even while another program still has it open.
case_backup() {
    local live=$work/in-use.sqlite copy=$work/backup.sqlite
    plug BK1
    plug BK2
    start_station station --db "$live" --count 3 "$script"
    wait_units 2
    run "$cli" report --backup "$copy" "$live"
    [ "$status" -eq 0 ] && [ "$out" = "backup written: $copy" ] ||
        fail "report --backup: $status $out $err"
    run "$cli" report --csv "$copy"
    [ "$(grep -c ',BK[12],.*,done,' <<<"$out")" -eq 2 ] || fail "the running station's backup: $out $err"
    cp "$copy" "$work/backup-before"
    run "$cli" report --backup "$copy" "$live"
    [ "$status" -eq 2 ] && [ -z "$out" ] && [[ $err == *"$copy exists: --backup writes a new file only"* ]] &&
        cmp -s "$copy" "$work/backup-before" || fail "a backup over a file: $status $out $err"
    mkfifo "$work/holder.in"
    sqlite3 "$live" <"$work/holder.in" >"$work/holder.out" &
    local holder=$!
    exec 3>"$work/holder.in"
    echo "SELECT count(*) FROM units;" >&3
    for _ in $(seq 100); do
        [ -s "$work/holder.out" ] && break
        sleep 0.05
    done
    # Without the holder's pipe, whose last writer closing ends the holder.
    plug BK3 3>&-
    wait "$station"
    status=$?
    [ "$status" -eq 0 ] || fail "the station with a reader beside it: $status $(cat "$work/station.err")"
    cp "$live" "$work/alone.sqlite"
    exec 3>&-
    wait "$holder"
    run "$cli" report --csv "$work/alone.sqlite"
    [ "$(grep -c ',BK[123],.*,done,' <<<"$out")" -eq 3 ] || fail "the record file alone: $status $out $err"
}

# A hub's readers by their sockets: a unit's line leads with its slot's label, or its USB
# location where the map has none, and the record keeps both.
case_hub_slots() {
    printf '# the line-2 hub\n1-2.1 = slot 1\n1-2.2 = slot 2\n1-2.3 = slot 3\n' >"$work/line.slots"
    local n
    for n in 1 2 3 4; do
        plug "HS$n" --location "1-2.$n" $([ $n = 2 ] && echo --no-echo)
    done
    run timeout 60 "$cli" provision "$script" --db "$work/hub.sqlite" --slots "$work/line.slots" \
        --count 4
    [ "$status" -eq 3 ] || fail "the hub: $status $out $err"
    for line in "\[slot 1\] COM[0-9]* VRK-652 01.50 HS1 done" \
        "\[slot 2\] COM[0-9]* VRK-652 01.50 HS2 failed .*no-answer" \
        "\[slot 3\] COM[0-9]* VRK-652 01.50 HS3 done" "\[1-2.4\] COM[0-9]* VRK-652 01.50 HS4 done"; do
        grep -q "^$line" <<<"$out" || fail "the hub's line $line: $out"
    done
    run "$cli" report --db "$work/hub.sqlite" --json
    grep -q '"serialNumber":"HS2",.*"location":"1-2.2","slot":"slot 2"' <<<"$out" &&
        grep -q '"serialNumber":"HS4",.*"location":"1-2.4","slot":""' <<<"$out" ||
        fail "the hub's record: $out"
}

# On a terminal the station keeps a line per socket below the unit lines, drawn again as each
# reader goes from waiting through knocking and programming to its end.
case_live_board() {
    plug LB1
    plug LB2 --no-echo
    local screen
    screen=$(timeout 60 script -qec "'$cli' provision '$script' --db '$work/live.sqlite' --count 2" \
        /dev/null | tr -d '\r')
    for line in "knocking  *VRK-652 LB1" "programming  VRK-652 LB1" "verifying  *VRK-652 LB1" \
        "done  *VRK-652 LB1" "failed  *VRK-652 LB2"; do
        grep -q "^\(.\[[0-9]*F.\[J\)*COM[0-9]*  *$line\$" <<<"$screen" ||
            fail "the live board, $line: $screen"
    done
    grep -q "^\(.\[[0-9]*F.\[J\)*COM[0-9]* VRK-652 01.50 LB2 failed .*no-answer" <<<"$screen" ||
        fail "the unit line above the board: $screen"
}

# A reader without a serial number of its own is named by where it is plugged in: recorded so,
# and never skipped on that name.
case_no_serial() {
    local bare=$work/bare.sqlite
    for _ in 1 2; do
        "$readersim" --announce --model VRK-652 --no-serial --tvk "$script" >"$work/bare.out" &
        sims[bare]=$!
        run "$cli" provision "$script" --db "$bare" --count 1 --once-per-serial
        [ "$status" -eq 0 ] || fail "a reader without a serial number: $status $out $err"
        unplug bare
    done
    run "$cli" report --db "$bare" --csv
    [ "$(grep -c ',done,.*,socket,,[^,]*,,[^,]*,,$' <<<"$out")" -eq 2 ] || fail "readers without a serial: $out"
}

for entry in \
    "script changed mid-run:case_script_changed" \
    "record deleted mid-run:case_record_deleted" \
    "a failed write names the unit:case_write_failed" \
    "formula cells:case_formula_cells" \
    "one done per reader with two stations:case_two_stations" \
    "a reader without a serial number:case_no_serial" \
    "the live board on a terminal:case_live_board" \
    "a hub by its slots:case_hub_slots" \
    "stations named:case_named_stations" \
    "a batch's lot and operator:case_lot_and_operator" \
    "a backup of a record in use:case_backup"; do
    echo "case: ${entry%%:*}"
    "${entry#*:}"
    unplug_all
done
echo "the station recorded what happened"
