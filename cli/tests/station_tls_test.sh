#!/usr/bin/env bash
# The station on a server across the network, over TLS: Debian's PostgreSQL 15 started by the
# test (as nobody when the test runs as root) on the loopback with ssl=on and a certificate the
# test makes for localhost, taking TCP connections over TLS with a password only. The station,
# with sslmode=verify-full and that certificate as its root, writes its units there, its password
# from the environment and never in its command line; the server under a name its certificate
# does not hold, or without TLS, is refused.
set -uo pipefail
cli=$1
readersim=$2
samples=$3
source "$(dirname "${BASH_SOURCE[0]}")/shared_record_env.sh"
source "$(dirname "${BASH_SOURCE[0]}")/tls_server.sh"
password=Tls-s3cret-9

make_server
sql "ALTER USER kardiv PASSWORD '$password'" >/dev/null || fail "the user's password"
stop_server
start_tls_server 20000 40000
# sql() reaches the server on its socket at the port it listens on.
export PGPORT=$port

tls="host=localhost port=$port dbname=line user=kardiv sslmode=verify-full sslrootcert=$work/root.crt"
plug T1 --vid 7171
PGPASSWORD=$password "$cli" provision "$script" --db "$tls" --station bench-t --vid 7171 \
    --count 1 --spool "$work/spool.sqlite" >"$work/t.out" 2>"$work/t.err" &
station=$!
stations+=($station)
for _ in $(seq 300); do
    grep -q 'record ' "$work/t.out" && break
    sleep 0.1
done
tr '\0' ' ' <"/proc/$station/cmdline" | grep -q "$password" && fail "the password is in the process list"
wait "$station"
status=$?
stations=()
[ "$status" -eq 0 ] || fail "the station over TLS ended with $status: $(cat "$work/t.out" "$work/t.err")"
grep -q "$password" "$work/t.out" "$work/t.err" && fail "the password was shown"
[ "$(sql "SELECT count(*) FROM units WHERE serial = 'T1' AND station = 'bench-t' AND result = 'done'")" = 1 ] ||
    fail "the unit over TLS: $(sql 'SELECT serial, station, result FROM units')"
grep -q 'connection authorized: user=kardiv database=line application_name=kardiv-cli SSL enabled' \
    "$work/pg/log" || fail "the station's connection was not over TLS: $(tail -n5 "$work/pg/log")"
unplug T1

PGPASSWORD=$password run "$cli" report --db "$tls" --csv
[ "$status" -eq 0 ] && [ "$(grep -c ',done,' <<<"$out")" -eq 1 ] || fail "report over TLS: $status $out $err"
# The certificate names localhost, not the address: verify-full refuses it.
PGPASSWORD=$password run "$cli" report --db "${tls/host=localhost/host=127.0.0.1}" --csv
[ "$status" -eq 6 ] && [[ $err == *'does not match host name "127.0.0.1"'* ]] ||
    fail "a host name the certificate does not hold: $status $out $err"
PGPASSWORD=$password run "$cli" report --db "host=localhost port=$port dbname=line user=kardiv sslmode=disable" --csv
[ "$status" -eq 6 ] && [[ $err == *'no pg_hba.conf entry'*'no encryption'* ]] ||
    fail "a connection without TLS: $status $out $err"
# Without a password from the environment or a password file the server's refusal is said.
PGPASSFILE=$work/none run "$cli" report --db "$tls" --csv
[ "$status" -eq 6 ] && [[ $err == *'no password supplied'* ]] || fail "no password: $status $out $err"
echo "ok"
