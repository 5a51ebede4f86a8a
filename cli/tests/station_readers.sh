# Stand-in readers for the station's process tests, sourced by them. Needs $readersim, $work, an
# associative array sims and a fail function.
# plug SERIAL [stand-in options]: a VRK-652 with that serial number, announced to the watch.
# Its output goes to $work/SERIAL.out, other bytes than letters and digits made "_".
plug() {
    plug_as "$1" "$@"
}
# plug_as NAME SERIAL [stand-in options]: the same, known to unplug and by its output as NAME, for
# a serial number that more than one stand-in carries.
plug_as() {
    local name=$1 serial=$2
    shift 2
    local output=$work/${name//[^A-Za-z0-9]/_}.out
    "$readersim" --announce --model VRK-652 --serial "$serial" "$@" >"$output" &
    sims[$name]=$!
    for _ in $(seq 50); do
        [ -s "$output" ] && return 0
        sleep 0.1
    done
    fail "the stand-in $name did not start"
}
unplug() {
    kill "${sims[$1]}" 2>/dev/null
    wait "${sims[$1]}" 2>/dev/null
    unset "sims[$1]"
}
