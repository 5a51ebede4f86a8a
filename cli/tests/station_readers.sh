# Stand-in readers for the station's process tests, sourced by them. Needs $readersim, $work, an
# associative array sims and a fail function.
# plug SERIAL [stand-in options]: a VRK-652 with that serial number, announced to the watch.
# Its output goes to $work/SERIAL.out, other bytes than letters and digits made "_".
plug() {
    local serial=$1
    shift
    local output=$work/${serial//[^A-Za-z0-9]/_}.out
    "$readersim" --announce --model VRK-652 --serial "$serial" "$@" >"$output" &
    sims[$serial]=$!
    for _ in $(seq 50); do
        [ -s "$output" ] && return 0
        sleep 0.1
    done
    fail "the stand-in $serial did not start"
}
unplug() {
    kill "${sims[$1]}" 2>/dev/null
    wait "${sims[$1]}" 2>/dev/null
    unset "sims[$1]"
}
