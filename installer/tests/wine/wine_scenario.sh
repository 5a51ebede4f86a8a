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
    "$run" cmd /c exit >/dev/null 2>&1 || true
    local desktop
    for desktop in "$c"/users/*/Desktop; do
        if [ -L "$desktop" ]; then
            rm "$desktop" && mkdir "$desktop"
        fi
    done
}
