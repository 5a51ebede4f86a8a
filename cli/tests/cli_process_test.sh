#!/usr/bin/env bash
# kardiv-cli as a technician runs it, one process per step: every command's help and the
# programs' versions, port names that list shows used by later commands, the model and firmware
# taken from the reader itself, and a port this user may not open (run as nobody).
set -uo pipefail
cli=$1
readersim=$2
samples=$3
as_nobody=$(dirname "$0")/../../scripts/as-nobody.sh
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
unset DISPLAY
pids=()
cleanup() {
    kill "${pids[@]}" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$XDG_RUNTIME_DIR"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*"
    exit 1
}
# Runs the rest of the line, keeping its exit status in $status, its output in $out and $err.
run() {
    out=$("$@" 2>"$XDG_RUNTIME_DIR/err")
    status=$?
    err=$(cat "$XDG_RUNTIME_DIR/err")
}
# Starts a stand-in that announces itself; its terminal's path in $tty.
plug() {
    local log=$XDG_RUNTIME_DIR/sim$#$RANDOM.out
    "$readersim" --announce "$@" >"$log" &
    pids+=($!)
    for _ in $(seq 50); do
        tty=$(head -n1 "$log" 2>/dev/null)
        [ -n "$tty" ] && return 0
        sleep 0.1
    done
    fail "the stand-in did not start: $*"
}

for command in list watch edit read program monitor encode crc; do
    run "$cli" "$command" --help
    [ "$status" -eq 0 ] || fail "$command --help ended with $status: $err"
    grep -q "^  $command " <<<"$out" || fail "$command --help does not show $command: $out"
done
run "$cli" --version
[ "$status" -eq 0 ] && [[ $out =~ ^kardiv-cli\ [0-9]+\.[0-9]+$ ]] || fail "kardiv-cli --version: $out"
run "$readersim" --version
[ "$status" -eq 0 ] && [[ $out =~ ^kardiv-readersim\ [0-9]+\.[0-9]+$ ]] || fail "readersim --version: $out"
run "$readersim" --frobnicate
[ "$status" -eq 2 ] && [ "$(wc -l <<<"$err")" -eq 1 ] || fail "a bad option: $status $err"

plug --model VRK-652 --revision 0130 --serial OLD1
old_tty=$tty
plug --model 418 --serial NEW2
run "$cli" list
old=$(awk '$4 == "OLD1" { print $1 }' <<<"$out")
new=$(awk '$4 == "NEW2" { print $1 }' <<<"$out")
[[ $old =~ ^COM[0-9]+$ && $new =~ ^COM[0-9]+$ ]] || fail "list: $out"

# The names list printed open the same readers in another process.
run "$cli" read --port "$old" --print tvk
[ "$status" -eq 0 ] && grep -q '^\[QVKDV\]' <<<"$out" || fail "read --port $old: $status $err"
# The reader's firmware (01.30) gates the script, whatever the command line says.
run "$cli" program --port "$old" --firmware 0150 "$samples/hid-english.tvk"
[ "$status" -eq 1 ] || fail "program on firmware 01.30 ended with $status: $err"
expected="kardiv-cli: $old: the reader reports firmware 01.30; --firmware is ignored
kardiv-cli: $old VRK-652: the reader's firmware refuses the settings: firmware before 1.4 does not take English mode"
[ "$err" = "$expected" ] || fail "program on firmware 01.30: $err"
run "$cli" read --port "$new" --model VRK-652 --print block
[ "$status" -eq 0 ] && [ "$err" = "kardiv-cli: $new: the reader is a VRN-418; --model is ignored" ] ||
    fail "read --port $new: $status $err"
# The device path finds the same reader.
run "$cli" program --port "$old_tty" "$samples/hid-english.tvk"
[ "$status" -eq 1 ] || fail "program --port $old_tty ended with $status: $err"

# One JSON object per reader per line; a serial number with blanks stays one field.
plug --model 652 --serial "SN WITH BLANKS"
run "$cli" list --json
[ "$status" -eq 0 ] && [ "$(wc -l <<<"$out")" -eq 3 ] || fail "list --json: $out"
grep -q '"model":"VRK-652","vid":"[0-9A-F]\{4\}","pid":"0652","firmware":"01.50","serialNumber":"SN WITH BLANKS",' <<<"$out" ||
    fail "list --json: $out"
# The vendor id given as --vid=HHHH finds the same readers.
listed=$out
vid=$(grep -o '"vid":"[0-9A-F]*"' <<<"$out" | head -n1 | cut -d'"' -f4)
run "$cli" list "--vid=$vid" --json
[ "$status" -eq 0 ] && [ "$out" = "$listed" ] || fail "list --vid=$vid --json: $out"
"$cli" watch --json >"$XDG_RUNTIME_DIR/watch.out" 2>/dev/null &
watch=$!
pids+=("$watch")
for _ in $(seq 50); do
    [ "$(grep -c '"event":"arrived"' "$XDG_RUNTIME_DIR/watch.out")" -eq 3 ] && break
    sleep 0.1
done
kill -INT "$watch"
wait "$watch" || fail "watch --json ended with $?"
watched=$(cat "$XDG_RUNTIME_DIR/watch.out")
[ "$(grep -c '"state":"taken"' <<<"$watched")" -eq 1 ] &&
    [ "$(grep -c '"state":"waiting","detail":"one reader at a time, COM[0-9]* is taken"}$' <<<"$watched")" -eq 2 ] ||
    fail "watch --json: $watched"

# A user without access to the port is told why and how to mend it.
run "$as_nobody" "$cli" read --port "$old_tty"
[ "$status" -eq 5 ] || fail "read as nobody ended with $status: $err"
[[ $err == "kardiv-cli: $old_tty VRK-652: cannot open the port: permission denied: "*"install-udev-rule.sh"* ]] ||
    fail "read as nobody: $err"
echo "kardiv-cli worked across processes"
