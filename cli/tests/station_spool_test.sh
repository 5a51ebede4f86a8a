#!/usr/bin/env bash
# The station's spool beside a real PostgreSQL server (Debian's PostgreSQL 15, started in a
# temporary folder by an ordinary user, on a Unix socket and on 127.0.0.1): what waiting cannot
# mend (a refused password, an unknown database or user, a malformed connection text, TLS refused)
# ends the station at once, while a server that is down lets it start on its spool; the spool is
# sent on as soon as the server answers, with no reader coming; units that stay in it at the end
# are told by the tally and the exit status; an outcome the server refuses is kept in the spool;
# and two stations of one user never share a spool, a spool left beside the default one being
# taken in by the next.
set -uo pipefail
cli=$1
readersim=$2
samples=$3
source "$(dirname "${BASH_SOURCE[0]}")/shared_record_env.sh"
# A port of 127.0.0.1 that nothing listens on, for the server and (PGPORT) every client.
for _ in $(seq 20); do
    port=$((20000 + RANDOM % 30000))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || break
done
export PGPORT=$port
start_server() {
    as_server "$pgbin/pg_ctl" -D "$pgdata" -l "$work/pg/log" -w -t 30 \
        -o "-c listen_addresses='127.0.0.1' -c port=$port -c unix_socket_directories='$sock'" \
        start >/dev/null || fail "the server did not start: $(tail -n5 "$work/pg/log")"
}
# wait_for FILE TEXT: until FILE holds TEXT.
wait_for() {
    for _ in $(seq 300); do
        grep -q -- "$2" "$1" && return 0
        sleep 0.1
    done
    fail "no \"$2\" in $1: $(cat "$1")"
}
# wait_sql QUERY VALUE: until the server's answer to QUERY is VALUE.
wait_sql() {
    for _ in $(seq 200); do
        [ "$(sql "$1" 2>/dev/null)" = "$2" ] && return 0
        sleep 0.05
    done
    fail "the server's answer to $1: $(sql "$1")"
}
# end_station: waits for the station started last; its status in $status.
end_station() {
    wait "${stations[-1]}"
    status=$?
    unset 'stations[-1]'
}

make_server
db="host=$sock dbname=line user=kardiv"
spool=$work/spool.sqlite

# What waiting cannot mend ends the station at once, with the server's reason; none of these
# starts on its spool. The password comes from a password file, as a line's stations keep it.
sql "CREATE ROLE pwuser LOGIN PASSWORD 'right-pw'" >/dev/null || fail "the role"
sed -i "1i local all pwuser scram-sha-256" "$pgdata/pg_hba.conf"
as_server "$pgbin/pg_ctl" -D "$pgdata" reload >/dev/null || fail "the server's reload"
printf '*:*:*:pwuser:wrong-pw\n' >"$work/pgpass"
chmod 600 "$work/pgpass"
export PGPASSFILE=$work/pgpass
# A text libpq cannot read is a bad argument (2), refused before anything is opened.
while IFS='|' read -r what want target reason; do
    run timeout 20 "$cli" provision "$script" --db "$target" --vid 1010 --count 1 --spool "$spool"
    [ "$status" -eq "$want" ] && grep -q -- "$reason" <<<"$err" &&
        ! grep -q "does not answer\|starts on its spool" <<<"$err" ||
        fail "$what: the station ended with $status: $out $err"
    grep -q "LOCATION" <<<"$err" && fail "$what: the server's source line shown: $err"
done <<EOF
a refused password|6|host=$sock dbname=line user=pwuser|refuses the station: .*28P01: password authentication failed
an unknown database|6|host=$sock dbname=nosuch user=kardiv|refuses the station: .*3D000: database "nosuch" does not exist
an unknown user|6|host=$sock dbname=line user=nosuch|refuses the station: .*28000: role "nosuch" does not exist
a malformed connection text|2|host=$sock dbname=line user=kardiv colour=blue|a PostgreSQL connection text that libpq cannot read
TLS refused|6|host=127.0.0.1 dbname=line user=kardiv sslmode=require|refuses the station: .*server does not support SSL
EOF
run timeout 20 "$cli" report --db "host=$sock dbname=line user=kardiv port"
[ "$status" -eq 2 ] && grep -q "libpq cannot read" <<<"$err" || fail "report of a malformed text: $status $err"
[ -e "$spool" ] && fail "a refused station made its spool"

# The server down at the start: the station starts on its spool, saying so once, and sends it on
# when the server comes back though no reader comes (the server's schema made then).
stop_server
plug D1 --vid 2020
"$cli" provision "$script" --db "$db" --station bench-down --vid 2020 --count 2 --spool "$spool" \
    >"$work/down.out" 2>"$work/down.err" &
stations+=($!)
wait_for "$work/down.out" "D1 done .* | 1 in the spool"
grep -q "the server does not answer: " "$work/down.err" &&
    [ "$(grep -c "; the station starts on its spool $spool and sends" "$work/down.err")" -eq 1 ] ||
    fail "the start on the spool: $(cat "$work/down.err")"
start_server
wait_sql "SELECT count(*) FROM units WHERE serial = 'D1' AND result = 'done' AND station = 'bench-down'" 1
wait_for "$work/down.err" "1 spooled unit(s) sent on"
plug D2 --vid 2020
end_station
[ "$status" -eq 0 ] || fail "the station started on its spool ended with $status: $(cat "$work/down.out" "$work/down.err")"
grep -q "stay in the spool" "$work/down.out" && fail "units told as spooled: $(cat "$work/down.out")"
unplug D1
unplug D2

# Ended (Ctrl-C) while the server is away: the tally and the exit status say how many units stay
# in the spool and where; a reader with --once-per-serial is not touched (no-claim).
stop_server
plug N1 --vid 3030
"$cli" provision "$script" --db "$db" --station bench-n --vid 3030 --once-per-serial \
    --spool "$spool" >"$work/away.out" 2>"$work/away.err" &
stations+=($!)
wait_for "$work/away.out" "N1 failed .*no-claim.* | 1 in the spool"
kill -INT "${stations[-1]}"
end_station
[ "$status" -eq 8 ] || fail "the station ended away from its server with $status: $(cat "$work/away.out" "$work/away.err")"
grep -q "^Station ended: 0 done, 1 failed, 0 interrupted, 0 skipped; 1 unit(s) stay in the spool $spool, not on the server yet" "$work/away.out" ||
    fail "the tally: $(cat "$work/away.out")"
start_server
unplug N1
# --count ends it the same way, the server going away after the start.
plug M1 --vid 3131
"$cli" provision "$script" --db "$db" --station bench-n --vid 3131 --count 2 --spool "$spool" \
    >"$work/gone.out" 2>"$work/gone.err" &
stations+=($!)
wait_for "$work/gone.out" "M1 done"
kill_server
plug M2 --vid 3131
end_station
[ "$status" -eq 8 ] && grep -q "; 1 unit(s) stay in the spool $spool" "$work/gone.out" ||
    fail "the station ended after its server went with $status: $(cat "$work/gone.out" "$work/gone.err")"
start_server
unplug M1
unplug M2

# An outcome the server refuses (its column renamed while the reader is programmed) is kept in
# the spool as well as on stderr, and reaches the server once the column is back.
plug R1 --vid 4040 --slow 8
"$cli" provision "$script" --db "$db" --station bench-r --vid 4040 --count 1 --spool "$spool" \
    >"$work/refused.out" 2>"$work/refused.err" &
stations+=($!)
wait_sql "SELECT count(*) FROM units WHERE serial = 'R1' AND result = 'started'" 1
sql "ALTER TABLE units RENAME COLUMN warning TO warning_gone" || fail "the rename"
end_station
[ "$status" -eq 6 ] && grep -qz "R1 done, but NOT recorded on the server: .*warning.*; it is kept in the spool $spool" "$work/refused.err" &&
    grep -q "that reader need not be programmed again" "$work/refused.err" ||
    fail "the refused outcome: $status $(cat "$work/refused.out" "$work/refused.err")"
run "$cli" report --db "$spool" --csv
grep -q ',R1,.*,done,' <<<"$out" || fail "the refused unit is not in the spool: $out $err"
sql "ALTER TABLE units RENAME COLUMN warning_gone TO warning" || fail "the rename back"
unplug R1
plug R2 --vid 4141
run "$cli" provision "$script" --db "$db" --station bench-r --vid 4141 --count 1 --spool "$spool"
[ "$status" -eq 0 ] || fail "the station after the refusal ended with $status: $out $err"
[ "$(sql "SELECT result FROM units WHERE serial = 'R1'")" = done ] ||
    fail "the kept unit on the server: $(sql "SELECT serial, result FROM units")"
unplug R2

# Two stations of one user on the default spool: the second takes one beside it and leaves the
# first one's unit in flight alone; a spool named by --spool that a station holds is refused. The
# first station's connection is ended and the database closed to new ones while its reader is
# written (so the unit goes to the spool), and opened again at once for the second.
default_spool=$XDG_DATA_HOME/kardiv/station-spool.sqlite
"$cli" provision "$script" --db "$db" --station bench-a --vid 5050 --count 2 \
    >"$work/a.out" 2>"$work/a.err" &
stations+=($!)
wait_for "$work/a.out" "(spool $default_spool)"
admin() { psql -X -q -A -t -h "$sock" -U kardiv -d postgres -c "$1" >/dev/null || fail "$1"; }
admin "ALTER DATABASE line ALLOW_CONNECTIONS false"
admin "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = 'kardiv-cli'"
plug A1 --vid 5050 --slow 8
wait_for "$work/a.err" "units wait in the spool $default_spool"
admin "ALTER DATABASE line ALLOW_CONNECTIONS true"
plug B1 --vid 6060
grep -q "A1 " "$work/a.out" && fail "A1 ended before the second station started: $(cat "$work/a.out")"
run "$cli" provision "$script" --db "$db" --station bench-b --vid 6060 --count 1
[ "$status" -eq 0 ] && grep -q "(spool $XDG_DATA_HOME/kardiv/station-spool-2.sqlite)" <<<"$out" ||
    fail "the second station on the default spool ended with $status: $out $err"
run "$cli" provision "$script" --db "$db" --station bench-c --vid 6060 --count 1 --spool "$default_spool"
[ "$status" -eq 2 ] && grep -q "$default_spool is the spool of another station that is running now" <<<"$err" ||
    fail "a held --spool: $status $out $err"
plug A2 --vid 5050
end_station
[ "$status" -eq 0 ] || fail "the first station ended with $status: $(cat "$work/a.out" "$work/a.err")"
[ "$(sql "SELECT string_agg(serial || ':' || station || ':' || result, ',' ORDER BY serial) FROM units WHERE serial IN ('A1', 'A2')")" = A1:bench-a:done,A2:bench-a:done ] ||
    fail "the first station's units: $(sql "SELECT serial, station, result FROM units")"
unplug A1
unplug A2
unplug B1

# A unit left beside the default spool by a station that is gone reaches the server with the next
# station on the default spool, though that one takes the default spool itself.
sqlite3 "$XDG_DATA_HOME/kardiv/station-spool-2.sqlite" "INSERT INTO units (time, host, model,
    firmware, serial, port, script, block_hex, block_crc, result, reason, duration_ms, unit_id,
    station) VALUES ('2026-12-14T10:00:00.000Z', 'bench', 'VRK-652', '0150', 'LEFT1', 'COM1',
    'loja.tvk', 'AB01', '1D0F', 'done', '', 1200, 'left-beside', 'bench-left')" ||
    fail "the unit left beside"
plug G1 --vid 7070
run "$cli" provision "$script" --db "$db" --station bench-g --vid 7070 --count 1
[ "$status" -eq 0 ] && grep -q "(spool $default_spool)" <<<"$out" &&
    grep -q "1 unit(s) left in $XDG_DATA_HOME/kardiv/station-spool-2.sqlite by a station that is gone" <<<"$err" ||
    fail "the station after the one that left a spool ended with $status: $out $err"
# It is filed under the station that wrote it, not the one that sent it on.
[ "$(sql "SELECT serial || ':' || result || ':' || station FROM units WHERE unit_id = 'left-beside'")" = \
    LEFT1:done:bench-left ] ||
    fail "the unit left beside: $(sql "SELECT unit_id, serial FROM units")"
unplug G1
echo "ok"
