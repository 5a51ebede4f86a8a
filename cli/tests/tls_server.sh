# The made cluster in $pgdata (stopped) started on the loopback with TLS, sourced by the tests of
# a server across the network after they set $pgbin, $pgdata, $sock and $work and define
# as_server and fail. The certificate is made for localhost ($work/root.crt is the root a client
# trusts); the socket stays trusted for a test's own look at the units, while TCP takes TLS and
# a password only.
# start_tls_server FIRST COUNT: on a free port of FIRST to FIRST+COUNT-1, which $port names.
start_tls_server() {
    local first=$1 count=$2 try
    as_server openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost \
        -addext subjectAltName=DNS:localhost -keyout "$pgdata/server.key" \
        -out "$pgdata/server.crt" >"$work/openssl.log" 2>&1 ||
        fail "the certificate: $(cat "$work/openssl.log")"
    as_server chmod 600 "$pgdata/server.key"
    cp "$pgdata/server.crt" "$work/root.crt"
    printf 'local all all trust\nhostssl all all 127.0.0.1/32 scram-sha-256\n' |
        as_server tee "$pgdata/pg_hba.conf" >/dev/null
    # A free port: one that nothing answers on, and the server's start tells.
    port=""
    for _ in $(seq 20); do
        try=$((first + RANDOM % count))
        (exec 3<>"/dev/tcp/127.0.0.1/$try") 2>/dev/null && continue
        if as_server "$pgbin/pg_ctl" -D "$pgdata" -l "$work/pg/log" -w -t 30 -o "-c ssl=on \
            -c listen_addresses=127.0.0.1 -c port=$try -c unix_socket_directories='$sock' \
            -c log_connections=on" start >/dev/null; then
            port=$try
            break
        fi
    done
    [ -n "$port" ] || fail "the server did not start on the loopback: $(tail -n5 "$work/pg/log")"
}
