#!/usr/bin/env bash
# The demo's whole flow with short bounds, on the binaries of one build:
# three runs of the host against the loopback content and game servers.
# usage: demo_test.sh BUILD_DIR
set -u
build="$1"
here="$(cd "$(dirname "$0")/../.." && pwd)"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT

timeout 150 "$here/scripts/demo" --no-build --bin-dir "$build" --seconds 4 >"$out" 2>&1
code=$?
failures=0
check() {  # check PATTERN WHAT
    grep -qE -- "$1" "$out" || { echo "FAIL: $2"; failures=$((failures + 1)); }
}
check "^ok    first start" "the first start did not download, apply and talk to the game server"
check "^ok    second start" "the second start downloaded again or did not reach the game server"
check "^ok    content server stopped" "without the content server the host did not end on the error panel"
check "GET /Zelmora/Android/[^ ]*/app_res.version\?version=[0-9]+ -> 200" "no manifest request in the content server log"
check "GET /Zelmoraserverlist/zs/[^ ]*/serverlist/[^ ]*\.z\?version=[0-9]+ -> 200" "no server list request"
check "modules from 18 of 18 script packages loaded" "the entry module did not find all 18 packages"
# Milestones: the update completes once (first start only); both good starts reach the entry object.
[ "$(grep -c "recordEvent updaterescompleted" "$out")" -eq 1 ] || { echo "FAIL: updaterescompleted not sent exactly once"; failures=$((failures + 1)); }
[ "$(grep -c "recordEvent luazipend3" "$out")" -eq 2 ] || { echo "FAIL: luazipend3 not sent by exactly the two good starts"; failures=$((failures + 1)); }
if [ "$code" -ne 0 ] || [ "$failures" -ne 0 ]; then
    echo "demo exit code $code; its output:"
    cat "$out"
    exit 1
fi
echo "demo: ok"
