#!/usr/bin/env bash
# How a run of the host ends and what it leaves: the start-up's panels never
# wait headless, Application.Quit's exit code, an entry module that cannot
# run, settings no reader knows, the log's level and its file.
# usage: host_run_test.sh BRISEL LUAPACK
set -u
brisel="$1"
luapack="$2"
here="$(cd "$(dirname "$0")/../.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0

fail() {  # fail NAME WHY [OUTPUT]
    echo "FAIL $1: $2"
    [ -n "${3:-}" ] && tail -20 <<<"$3"
    failures=$((failures + 1))
}

# run OUT_VAR CODE_VAR ARGS...: the host with a 20 s bound, stdout and stderr together.
run() {
    local -n out_ref="$1" code_ref="$2"
    shift 2
    out_ref="$(timeout 20 "$brisel" "$@" 2>&1)"
    code_ref=$?
}

"$here/scripts/make-sample-content" --luapack "$luapack" --out "$tmp/content" >/dev/null ||
    { echo "FAIL: make-sample-content"; exit 1; }
app="$tmp/content/app"

# A content server that refuses: the error panel takes its default and the
# run ends with its tip, exit 1, well within five seconds.
start=$(date +%s%N)
out="$(timeout 5 "$brisel" --data "$app" --persistent "$tmp/p1" --set boot.cdnHost=http://127.0.0.1:1 2>&1)"
code=$?
ms=$((($(date +%s%N) - start) / 1000000))
if [ "$code" -ne 1 ]; then
    fail unreachable-content-server "exit $code after $ms ms (124: still running after 5 s)" "$out"
elif ! grep -q "^brisel: start-up failed: The resource manifest could not be downloaded" <<<"$out"; then
    fail unreachable-content-server "no tip in the last line" "$out"
else
    echo "ok   unreachable-content-server ($ms ms)"
fi
# boot.headlessPanels=false waits for a press: only the frame bound ends the run.
run out code --data "$app" --persistent "$tmp/p2" --set boot.cdnHost=http://127.0.0.1:1 \
    --set boot.headlessPanels=false --frames 45 --fps 30
if [ "$code" -ne 0 ] || grep -q "start-up failed" <<<"$out" || ! grep -q "quit after 45 frames" <<<"$out"; then
    fail panels-wait "exit $code" "$out"
else
    echo "ok   panels-wait"
fi

# Loose entry modules: each of them ends the run at once with its code.
entry() {  # entry NAME SOURCE: a folder with main.lua holding SOURCE
    mkdir -p "$tmp/$1"
    printf '%s\n' "$2" >"$tmp/$1/main.lua"
}
entry quit3 'Application.Quit(3) return {}'
entry syntax 'local x = = 1'
entry runtime 'local M = {}
error("boom at load")
return M'
entry nothing 'print("loaded")'
entry number 'return 42'
mkdir -p "$tmp/none"
while IFS='|' read -r name want pattern; do
    run out code --data "$here/sample" --persistent "$tmp/p3" --lua-dir "$tmp/$name" --frames 30 --fps 30
    if [ "$code" -ne "$want" ]; then
        fail "entry-$name" "exit $code, wanted $want" "$out"
    elif ! grep -qF -- "$pattern" <<<"$out"; then
        fail "entry-$name" "output lacks '$pattern'" "$out"
    else
        echo "ok   entry-$name"
    fi
done <<EOF
quit3|3|brisel: the application quit after 
syntax|1|brisel: cannot run the entry module 'main': $tmp/syntax/main.lua:1: unexpected symbol near '='
runtime|1|brisel: cannot run the entry module 'main': $tmp/runtime/main.lua:2: boom at load
nothing|1|brisel: cannot run the entry module 'main': the module returned nothing (it must return its table)
number|1|brisel: cannot run the entry module 'main': the module returned a number instead of its table
none|1|brisel: cannot run the entry module 'main': module 'main' not found: there is no file $tmp/none/main.lua
EOF
run out code --data "$here/sample" --persistent "$tmp/p3" --lua-dir "$tmp/runtime" --frames 30 --fps 30
grep -q "^stack traceback:" <<<"$out" || fail entry-runtime-traceback "no traceback" "$out"

# A setting no reader knows warns once, naming the nearest key.
run out code --data "$here/sample" --persistent "$tmp/p4" --lua-dir "$here/sample/lua" --frames 2 --fps 30 \
    --set boot.cdnHots=x --set boot.cdnHots=y --set gameLog.IsPerf=true --set 'fetch={"proxy":""}'
warnings="$(grep -c "unknown setting" <<<"$out")"
if [ "$warnings" -ne 1 ] || ! grep -q "^WARNING: unknown setting 'boot.cdnHots' (did you mean boot.cdnHost?)$" <<<"$out"; then
    fail unknown-setting "$warnings warnings" "$out"
else
    echo "ok   unknown-setting"
fi

# log.level: warning leaves out every information line, on stderr and in the file.
run out code --data "$here/sample" --persistent "$tmp/p5" --lua-dir "$here/sample/lua" --frames 10 --fps 30 \
    --set log.level=warning
if grep -q "^INFO: " <<<"$out" || grep -q " INFO: " "$tmp/p5/brisel.log"; then
    fail log-level-warning "an INFO line remains" "$out"
elif ! grep -q "sample script: frame 1" <<<"$out"; then
    fail log-level-warning "script output went missing" "$out"
else
    echo "ok   log-level-warning"
fi
# The platform stand-in's calls are debug lines.
run out code --data "$here/sample" --persistent "$tmp/p5" --lua-dir "$here/sample/lua" --frames 2 --fps 30
run out2 code2 --data "$here/sample" --persistent "$tmp/p5" --lua-dir "$here/sample/lua" --frames 2 --fps 30 \
    --set log.level=debug
if grep -q "DefaultShell" <<<"$out" || ! grep -q "^DEBUG: DefaultShell call " <<<"$out2"; then
    fail log-level-debug "DefaultShell lines at info: $(grep -c DefaultShell <<<"$out"), at debug: $(grep -c DefaultShell <<<"$out2")" "$out2"
else
    echo "ok   log-level-debug"
fi
run out code --data "$here/sample" --persistent "$tmp/p5" --lua-dir "$here/sample/lua" --frames 2 --fps 30 \
    --set log.level=loud
grep -q "setting log.level = 'loud' is not error, warning, info or debug; using info" <<<"$out" ||
    fail log-level-bad "no warning" "$out"

# -q: warnings and errors only; -v: debug lines too.
run out code --data "$here/sample" --persistent "$tmp/p6" --lua-dir "$here/sample/lua" --frames 10 --fps 30 \
    --set boot.cdnHots=x -q
if [ "$code" -ne 0 ] || grep -q "^INFO: " <<<"$out" || ! grep -q "^WARNING: unknown setting" <<<"$out"; then
    fail quiet "exit $code; INFO lines: $(grep -c '^INFO: ' <<<"$out")" "$out"
else
    echo "ok   quiet"
fi
run out code --data "$here/sample" --persistent "$tmp/p6" --lua-dir "$here/sample/lua" --frames 10 --fps 30 -v
grep -q "^DEBUG: DefaultShell call " <<<"$out" || fail verbose "no DEBUG line" "$out"

# --list-settings: the table on stdout, one key a line with its default.
list="$("$brisel" --list-settings 2>/dev/null)"
code=$?
if [ "$code" -ne 0 ] || ! grep -q "^KEY " <<<"$list" ||
    ! grep -qE "^boot.cdnHost +https://cdn.brisel.invalid +base URL" <<<"$list" ||
    ! grep -qE "^log.level +info +" <<<"$list"; then
    fail list-settings "exit $code" "$list"
else
    echo "ok   list-settings ($(($(wc -l <<<"$list") - 1)) settings)"
fi

# brisel.log: UTC stamps, a new file each run, the last run kept as brisel.log.1.
log="$tmp/p5/brisel.log"
if ! grep -qE '^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}Z INFO: ' "$log"; then
    fail log-file-stamps "no stamped INFO line" "$(cat "$log")"
elif [ "$(grep -c 'quit after' "$log")" -ne 1 ] || [ "$(grep -c 'quit after' "$log.1")" -ne 1 ]; then
    fail log-file-rotation "each file should hold one run" "$(cat "$log")"
elif ! grep -q "DefaultShell" "$log.1"; then
    fail log-file-rotation "the debug run is not the one kept" "$(cat "$log.1")"
else
    echo "ok   log-file"
fi

[ "$failures" -eq 0 ] || exit 1
echo "host_run_test: ok"
