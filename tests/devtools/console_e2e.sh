#!/usr/bin/env bash
# The remote script console in the host: brisel runs an entry script that
# starts an ADebugger.ADebugServer on a port this test chose, and devconsole
# sends it a Base64 chunk. The reply counts the chunk and the chunk's log
# line comes back through the log forwarding.
# usage: console_e2e.sh BRISEL DEVCONSOLE
set -u
brisel="$1"
devconsole="$2"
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
echo "console_e2e: ok"
