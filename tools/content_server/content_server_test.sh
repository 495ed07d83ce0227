#!/usr/bin/env bash
# The content server: port file, files and 404s, the request log, and the
# request limit that stops it by itself.
# usage: content_server_test.sh CONTENT_SERVER
set -u
server="$1"
dir="$(mktemp -d)"
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$dir/out" ] && cat "$dir/out"; exit 1; }

mkdir -p "$dir/root/a b" "$dir/root/sub"
printf 'hello\n' > "$dir/root/sub/file.txt"
printf 'spaced' > "$dir/root/a b/c.txt"
printf 'secret' > "$dir/outside.txt"

# GET PATH: prints the status line and the body, through bash's own TCP.
get() {
    exec 3<>"/dev/tcp/127.0.0.1/$port" || return 1
    printf 'GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' "$1" >&3
    timeout 10 cat <&3
    exec 3<&-
}

"$server" --root "$dir/root" --port-file "$dir/port" --request-limit 5 --time-limit 30 >"$dir/out" 2>&1 &
pid=$!
for _ in $(seq 100); do [ -s "$dir/port" ] && break; sleep 0.05; done
[ -s "$dir/port" ] || fail "no port file"
port="$(cat "$dir/port")"
grep -q "^listening on 127.0.0.1:$port$" "$dir/out" || fail "listening line does not name port $port"

reply="$(get '/sub/file.txt?version=1')"
grep -q "^HTTP/1.1 200" <<<"$reply" || fail "file not served: $reply"
grep -q "^hello" <<<"$reply" || fail "body missing: $reply"
get '/missing.txt' | grep -q "^HTTP/1.1 404" || fail "missing file not 404"
get '/../outside.txt' | grep -q "^HTTP/1.1 404" || fail "a path leaving the root was served"
get '/a%20b/c.txt' | grep -q "spaced" || fail "percent-escaped path not served"
get '/sub' | grep -q "^HTTP/1.1 404" || fail "a folder was served"

# The fifth request reached the limit: the server stops by itself.
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$pid" 2>/dev/null && fail "still running after its request limit"
wait "$pid"
code=$?
pid=""
[ "$code" -eq 0 ] || fail "exit code $code"
grep -q "^GET /sub/file.txt?version=1 -> 200 (6 bytes)$" "$dir/out" || fail "log line of the served file"
grep -q "^GET /missing.txt -> 404$" "$dir/out" || fail "log line of the 404"
grep -q "^GET /a%20b/c.txt -> 200 (6 bytes)$" "$dir/out" || fail "log line of the escaped path"
grep -q "^stopped by its limits after 5 requests$" "$dir/out" || fail "stop line"

# A time limit ends an idle server.
start=$SECONDS
timeout 20 "$server" --root "$dir/root" --time-limit 1 >"$dir/out" 2>&1 || fail "time-limited run failed"
[ $((SECONDS - start)) -le 10 ] || fail "time limit not kept"
grep -q "stopped by its limits after 0 requests" "$dir/out" || fail "idle stop line"

# Bad input is refused with a message.
"$server" --root "$dir/none" >"$dir/out" 2>&1 && fail "a missing root was accepted"
grep -q "$dir/none: does not exist" "$dir/out" || fail "missing-root message"
"$server" --root "$dir/root" --time-limit 0 >"$dir/out" 2>&1 && fail "time limit 0 accepted"
"$server" --root "$dir/root" --request-limit x >"$dir/out" 2>&1 && fail "bad request limit accepted"
echo "content_server: ok"
