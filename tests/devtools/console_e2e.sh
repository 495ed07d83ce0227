#!/usr/bin/env bash
# The remote script console in the host: brisel runs an entry script that
# starts an ADebugger.ADebugServer on a port this test chose, and devconsole
# sends it a Base64 chunk. The reply counts the chunk and the chunk's log
# line comes back through the log forwarding. Then the bundled sample with
# the console on: 'dolua print(1)' answers through the default prefix's
# stand-in modules, and devconsole exits 1 for a line that fails.
# usage: console_e2e.sh BRISEL DEVCONSOLE SAMPLE_DIR
set -u
brisel="$1"
devconsole="$2"
sample="$3"
tmp="$(mktemp -d)"
pid=""
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi
    rm -rf "$tmp"
}
trap cleanup EXIT
mkdir -p "$tmp/data" "$tmp/lua"

fail() {
    echo "FAIL: $1"
    [ -f "$tmp/host.log" ] && tail -30 "$tmp/host.log"
    exit 1
}

# Starts the host with the console on port $1; 0 once the port listens,
# 1 when the host could not bind it (taken by someone else).
start_host() {
    local port="$1"
    cat >"$tmp/lua/main.lua" <<LUA
local go = GameObject("console")
go:SetActive(false)
local console = go:AddComponent("ADebugger.ADebugServer")
console.Port = $port
go:SetActive(true)
print("entry: console asked for port " .. console.Port)
return {}
LUA
    "$brisel" --data "$tmp/data" --persistent "$tmp/p" --lua-dir "$tmp/lua" --entry main \
        --set devtools.console.enabled=true --frames 1800 >"$tmp/host.log" 2>&1 &
    pid=$!
    for _ in $(seq 1 100); do
        if grep -q "cannot listen on" "$tmp/host.log"; then
            kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; pid=""
            return 1
        fi
        if grep -q "entry: console asked for port" "$tmp/host.log"; then return 0; fi
        kill -0 "$pid" 2>/dev/null || fail "the host ended before the entry script ran"
        sleep 0.1
    done
    fail "the entry script did not run within 10 s"
}

port=""
base=$((20000 + RANDOM % 30000))
for attempt in 1 2 3 4 5; do
    if start_host $((base + attempt)); then port=$((base + attempt)); break; fi
done
[ -n "$port" ] || fail "no free port found for the console"

chunk="$(printf "%s" "Debug.Log('hi')" | base64)"
out=""
for _ in $(seq 1 20); do
    if out="$("$devconsole" 127.0.0.1 "$port" --timeout 10 "dobase64lua $chunk" 2>&1)"; then break; fi
    sleep 0.2
done
echo "$out"
grep -qx "DoBase64Lua 15" <<<"$out" || fail "no 'DoBase64Lua 15' reply"
grep -qx "hi" <<<"$out" || fail "the chunk's log line was not forwarded"
grep -qx "bye" <<<"$out" || fail "no 'bye' after quit"
kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; pid=""

# The sample's console listens on its default port, 10080. Another run may
# hold the port for a while: wait for it a little, then give up quietly.
sample_console() {
    for attempt in 1 2 3 4 5; do
        "$brisel" --data "$sample" --persistent "$tmp/ps" --lua-dir "$sample/lua" \
            --set devtools.console.enabled=true --frames 1800 >"$tmp/host.log" 2>&1 &
        pid=$!
        for _ in $(seq 1 100); do
            if grep -q "cannot listen on" "$tmp/host.log"; then break; fi
            if grep -q "sample script: frame 1" "$tmp/host.log"; then return 0; fi
            kill -0 "$pid" 2>/dev/null || fail "the sample ended before its first frame"
            sleep 0.1
        done
        kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; pid=""
        grep -q "cannot listen on" "$tmp/host.log" || fail "the sample did not run its first frame within 10 s"
        sleep 2
    done
    return 1
}
if ! sample_console; then
    echo "console_e2e: port 10080 stayed taken; the sample's console was not tried"
    echo "console_e2e: ok"
    exit 0
fi
grep -q "sample script: remote console on port 10080" "$tmp/host.log" || fail "the sample did not start its console"
code=0
out="$("$devconsole" 127.0.0.1 10080 --timeout 10 'dolua print(1)' 2>&1)" || code=$?
echo "$out"
[ "$code" -eq 0 ] || fail "devconsole exit $code for dolua print(1)"
grep -qx "DoLua print(1)" <<<"$out" || fail "no echo of dolua print(1)"
grep -qx "1" <<<"$out" || fail "print(1) did not answer 1"
# A chunk that fails, at run time or to compile: exit 1.
for line in "dolua error('no such thing')" "dolua x = = 1" "nonsense"; do
    code=0
    out="$("$devconsole" 127.0.0.1 10080 --timeout 10 "$line" 2>&1)" || code=$?
    [ "$code" -eq 1 ] || { echo "$out"; fail "devconsole exit $code for '$line'"; }
    grep -q "devconsole: the console reported a failure" <<<"$out" || fail "no failure named for '$line'"
done
echo "console_e2e: ok"
