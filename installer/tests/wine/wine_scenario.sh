# Sourced by the Wine scenario tests, after they set `run` (scripts/wine-run.sh) and `c` (the
# prefix's drive C:).

# The installer's windows need a display; the test command usually provides one, and a test run
# on its own starts again under a private one.
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a "$0" "$@"
fi

# Wine makes a new prefix's folders on its first program, and links each user's desktop to the
# host's home: the desktop becomes a plain folder of the prefix, where the tests look for the
# shortcuts an install makes.
prepare_prefix() {
    "$(dirname "$run")/wine-idle.sh"
    "$run" cmd /c exit >/dev/null 2>&1 || true
    local desktop
    for desktop in "$c"/users/*/Desktop; do
        if [ -L "$desktop" ]; then
            rm "$desktop" && mkdir "$desktop"
        fi
    done
}

# The hand-over copy of an uninstall is among the files the system deletes at its next start.
deleted_at_restart() {
    "$run" reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' \
        /v PendingFileRenameOperations 2>/dev/null | tr -d '\r' | grep -qi 'windows.temp.install\.exe'
}
nothing_for_the_restart() { ! deleted_at_restart; }
# Wine's restart: the prefix's wineserver ends once its last program has, and the next program
# starts a new one, whose wineboot carries out the renames and deletes left for the restart.
restart_windows() {
    local server
    server=$(dirname "$(readlink -f "$(command -v wine64 || echo /usr/lib/wine/wine64)")")/wineserver
    WINEPREFIX=$KARDIV_WINEPREFIX timeout 60 "$server" -w && "$run" cmd /c exit >/dev/null 2>&1
}
