#!/usr/bin/env bash
# The Windows station on the line's shared record: Debian's PostgreSQL 15 started by the test (as
# nobody when the test runs as root) on 127.0.0.1 and a free port, since a Wine program reaches no
# Unix socket, with ssl=on and a certificate the test makes for localhost, taking TCP connections
# over TLS with a password only (scram-sha-256). kardiv-cli.exe, with sslmode=verify-full and
# its password from the file PGPASSFILE names, records a unit of the reader stand-in behind COM8
# there; report reads it with the password from libpq's own place on Windows
# (%APPDATA%\postgresql\pgpass.conf); a wrong or missing password, a password in --db, an
# address the certificate does not name and a connection without TLS are refused.
#   station_wine_postgres_test.sh WINE-RUN CLI ANNOUNCE-DEVICE READERSIM SAMPLES
set -uo pipefail
wine_run=$1
cli=$2
announce=$3
readersim=$4
samples=$5
source "$(dirname "$wine_run")/wine-prefix.sh"
source "$(dirname "${BASH_SOURCE[0]}")/tls_server.sh"
prefix=$KARDIV_WINEPREFIX
pgbin=${KARDIV_PG_BIN:-/usr/lib/postgresql/15/bin}
# Without the server, the stand-in or a display (the device watch's hidden window needs one) the
# test cannot run; CI has them all, where their absence is a failure.
missing=""
[ -x "$pgbin/postgres" ] && command -v psql >/dev/null || missing="no PostgreSQL server in $pgbin"
[ -x "$readersim" ] || missing="no kardiv-readersim at $readersim (KARDIV_NATIVE_TREE)"
[ -n "${DISPLAY:-}" ] || missing="no X display for the device watch"
if [ -n "$missing" ]; then
    [ "${CI:-}" = true ] && { echo "FAILED: $missing"; exit 1; }
    echo "SKIPPED: $missing"
    exit 77
fi

work=$(mktemp -d)
chmod 755 "$work"
pgdata=$work/pg/data
sock=$work/pg/sock
password=Wine-s3cret-7
pids=()
serial=KDVPGW01
device="USB\\VID_F0CA&PID_0652\\$serial"
fail() {
    echo "FAILED: $*"
    exit 1
}
as_server() {
    if [ "$(id -u)" -eq 0 ]; then
        setpriv --reuid nobody --regid nogroup --clear-groups -- "$@"
    else
        "$@"
    fi
}
wine=$(readlink -f "$(command -v wine64 || echo /usr/lib/wine/wine64)")
wineserver=$(dirname "$wine")/wineserver
cleanup() {
    touch "$work/announced"
    [ -n "${announcer:-}" ] && wait "$announcer"
    # The slot's prefix serves the tests after this one: the reader is taken out of it again.
    "$wine_run" reg delete "HKLM\\SYSTEM\\CurrentControlSet\\Enum\\$device" /f >/dev/null 2>&1
    # The stand-in's terminal became the controlling one of the Wine server that opened it, and
    # one that hangs up has the server dump all its objects: the server goes first.
    WINEPREFIX=$prefix "$wineserver" -w
    [ ${#pids[@]} -gt 0 ] && kill "${pids[@]}" 2>/dev/null
    as_server "$pgbin/pg_ctl" -D "$pgdata" -m immediate stop >/dev/null 2>&1
    wait 2>/dev/null
    rm -f "$prefix/dosdevices/com8" "${appdata_pgpass:-}"
    rm -rf "$work"
}
trap cleanup EXIT
# A path of the test's folder as a Windows program names it (Wine's Z: drive is the root).
windows_path() {
    local path=${1//\//\\}
    echo "Z:$path"
}
# run [VAR=VALUE...] ARGS...: kardiv-cli.exe under Wine (2 minutes at most), its output in $out
# and $err, its status in $status; the password reaches it from no variable but those given.
run() {
    local vars=()
    while [[ ${1:-} == *=* ]]; do
        vars+=("$1")
        shift
    done
    out=$(env -u PGPASSWORD -u PGPASSFILE "${vars[@]}" timeout -k 5 120 "$wine_run" "$cli" "$@" \
        2>"$work/err" | tr -d '\r')
    status=${PIPESTATUS[0]}
    err=$(tr -d '\r' <"$work/err")
}
# sql QUERY [DATABASE]: as the superuser, on the socket; in the database line by default.
sql() {
    psql -X -q -A -t -h "$sock" -p "$port" -U kardiv -d "${2:-line}" -c "$1"
}

# The cluster: its superuser trusted on the socket for the test's own look, TCP over TLS by
# password.
mkdir -p "$work/pg" "$sock"
[ "$(id -u)" -eq 0 ] && chown -R nobody:nogroup "$work/pg"
as_server "$pgbin/initdb" -D "$pgdata" -U kardiv --auth=trust -E UTF8 >"$work/pg/initdb.log" 2>&1 ||
    fail "initdb: $(tail -n5 "$work/pg/initdb.log")"
start_tls_server 55400 100
sql "CREATE ROLE line LOGIN PASSWORD '$password'" postgres >/dev/null || fail "the role"
sql "CREATE DATABASE line OWNER line" postgres >/dev/null || fail "the database"
db="host=localhost port=$port dbname=line user=line sslmode=verify-full"
# A connection text takes a backslash for an escape: Windows reads the path with slashes too.
db+=" sslrootcert=Z:$work/root.crt"
printf '*:%s:line:line:%s\n' "$port" "$password" >"$work/pgpass.conf"
printf '*:%s:line:line:not-%s\n' "$port" "$password" >"$work/wrong.conf"
pgpass=$(windows_path "$work/pgpass.conf")

# A VRK-652 on COM8 as the system lists it, the stand-in behind the port, and its arrival
# announced until the station has taken it.
key="HKLM\\SYSTEM\\CurrentControlSet\\Enum\\$device"
"$wine_run" reg add "$key" /v HardwareID /t REG_MULTI_SZ \
    /d 'USB\VID_F0CA&PID_0652&REV_0150\0USB\VID_F0CA&PID_0652' /f >/dev/null || fail "reg add"
"$wine_run" reg add "$key" /v FriendlyName /t REG_SZ /d 'USB Serial Device (COM8)' /f >/dev/null
"$wine_run" reg add "$key" /v LocationInformation /t REG_SZ /d 'Port_#0001.Hub_#0001' /f >/dev/null
mkdir -p "$prefix/dosdevices"
rm -f "$prefix/dosdevices/com8"
# Its leaks are the native tests' to find: ended here by a signal, the sanitizer's leak check at
# exit was seen to stall.
ASAN_OPTIONS=detect_leaks=0 timeout -k 5 240 "$readersim" --model VRK-652 --serial "$serial" \
    --link "$prefix/dosdevices/com8" </dev/null >"$work/sim.out" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e "$prefix/dosdevices/com8" ] && break; sleep 0.1; done
[ -e "$prefix/dosdevices/com8" ] || fail "the stand-in did not start: $(cat "$work/sim.out")"
interface='\\?\USB#VID_F0CA&PID_0652#'$serial'#{a5dcbf10-6530-11d2-901f-00c04fb951ed}'
"$wine_run" "$announce" "$interface" 120 "$(windows_path "$work/announced")" >/dev/null 2>&1 &
announcer=$!

spool=$(windows_path "$work/spool.sqlite")
run PGPASSFILE="$pgpass" provision "$(windows_path "$samples/vcp-crlf.tvk")" \
    --db "$db" --station win-1 --count 1 --spool "$spool"
[ "$status" -eq 0 ] || fail "the station ended with $status: $out $err"
[[ $out == *"record user=line dbname=line host=localhost port=$port sslmode=verify-full"* ]] ||
    fail "the station's first line: $out"
[[ $out == *"[Port_#0001.Hub_#0001] COM8 VRK-652 01.50 $serial done"* ]] ||
    fail "no unit done: $out $err"
[[ "$out$err" != *"$password"* ]] || fail "the password was shown: $out $err"
done_here="SELECT count(*) FROM units WHERE serial = '$serial' AND station = 'win-1'"
[ "$(sql "$done_here AND result = 'done'")" = 1 ] ||
    fail "the unit on the server: $(sql 'SELECT serial, station, result FROM units')"
grep -q 'connection authorized: user=line database=line application_name=kardiv-cli SSL enabled' \
    "$work/pg/log" || fail "the station's connection was not over TLS: $(tail -n5 "$work/pg/log")"
touch "$work/announced"

# libpq's own place for the password file on Windows, with no PGPASSFILE.
appdata=$("$wine_run" cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')
appdata_unix=$("$wine_run" winepath -u "$appdata" 2>/dev/null | tr -d '\r')
[ -d "$appdata_unix" ] || fail "no %APPDATA% folder ($appdata: $appdata_unix)"
mkdir -p "$appdata_unix/postgresql"
appdata_pgpass=$appdata_unix/postgresql/pgpass.conf
cp "$work/pgpass.conf" "$appdata_pgpass"
run report --db "$db" --csv
[ "$status" -eq 0 ] && [ "$(grep -c ",$serial,.*,done," <<<"$out")" -eq 1 ] ||
    fail "report with %APPDATA%\\postgresql\\pgpass.conf: $status $out $err"
rm -f "$appdata_pgpass"

# The refusals: status, what the message says, the password file, and what --db adds.
windows_place="which the process list shows every user of this machine: keep it in libpq's \
password file (~/.pgpass, on Windows %APPDATA%\\postgresql\\pgpass.conf"
refusals=(
    "6|password authentication failed for user \"line\"|$(windows_path "$work/wrong.conf")|"
    "6|no password supplied|$(windows_path "$work/none.conf")|"
    "2|--db holds a password, $windows_place|$pgpass| password=$password"
    "6|does not match host name \"127.0.0.1\"|$pgpass| host=127.0.0.1"
    "6|no encryption|$pgpass| sslmode=disable"
)
for refusal in "${refusals[@]}"; do
    IFS='|' read -r want says file extra <<<"$refusal"
    run PGPASSFILE="$file" report --db "$db$extra" --csv
    [ "$status" -eq "$want" ] && [[ $err == *"$says"* ]] ||
        fail "--db '$db$extra': $status (want $want, '$says'): $out $err"
    [[ "$out$err" != *"$password"* ]] || fail "the password was shown: $err"
done
[ "$(sql "SELECT count(*) FROM units")" = 1 ] || fail "a refused command wrote to the server"
echo "ok"
