#!/usr/bin/env bash
# Command-line behaviour of the brisel executable: exit codes and messages.
# usage: cli_test.sh BRISEL SAMPLE_DIR
set -u
brisel="$1"
sample="$2"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0

expect() {  # expect NAME WANT_CODE PATTERN -- ARGS...
    local name="$1" want="$2" pattern="$3"
    shift 4
    local out code
    out="$(timeout 60 "$brisel" "$@" 2>&1)"
    code=$?
    if [ "$want" = "nonzero" ]; then
        [ "$code" -ne 0 ] || { echo "FAIL $name: exit 0, wanted non-zero"; failures=$((failures + 1)); return; }
    elif [ "$code" -ne "$want" ]; then
        echo "FAIL $name: exit $code, wanted $want"; echo "$out" | tail -20; failures=$((failures + 1)); return
    fi
    if ! grep -q -- "$pattern" <<<"$out"; then
        echo "FAIL $name: output lacks '$pattern'"; echo "$out" | tail -20; failures=$((failures + 1)); return
    fi
    echo "ok   $name"
}

# refuse NAME PATTERN -- ARGS...: the output must not hold PATTERN.
refuse() {
    local name="$1" pattern="$2"
    shift 3
    local out
    out="$(timeout 60 "$brisel" "$@" 2>&1)"
    if grep -q -- "$pattern" <<<"$out"; then
        echo "FAIL $name: output holds '$pattern'"; echo "$out" | tail -20; failures=$((failures + 1)); return
    fi
    echo "ok   $name"
}

expect help 0 "usage: brisel" -- --help
expect help-frame-rate 0 "30 frames" -- --help
expect unknown-option nonzero "unknown option '--bogus'" -- --bogus
expect missing-value 2 "brisel: --frames needs a value" -- --frames
expect bad-frames nonzero "--frames needs a whole number" -- --frames ten
expect bad-fps nonzero "--fps needs a number" -- --fps 0
expect bad-set nonzero "--set needs KEY=VALUE" -- --set novalue
expect bad-link-port 2 "boot.linkPort = 110525 is not a port" -- --set boot.linkPort=110525 --frames 1
expect console-token-twice 2 "devtools.console.tokenFile are both set" -- --set devtools.console.token=a --set devtools.console.tokenFile=/x --frames 1
expect missing-config 1 "brisel: $tmp/none.json: does not exist" -- --config "$tmp/none.json" --frames 1
expect folder-config 1 "brisel: $tmp: is a folder" -- --config "$tmp" --frames 1
printf '{"boot": ' >"$tmp/cut.json"
expect cut-config 2 "settings file \"$tmp/cut.json\" is not valid JSON" -- --config "$tmp/cut.json" --frames 1
expect sample-runs 0 "quit after 3 frames" -- --data "$sample" --persistent "$tmp/p" --frames 3 --fps 30
# --lua-dir: the editor path of the start-up. The first run in a persistent
# folder shows the first-run video (missing here, so it closes at once).
expect lua-first-run 0 "sample script: frame 3" -- --data "$sample" --persistent "$tmp/p" --lua-dir "$sample/lua" --entry main --frames 12 --fps 30
expect lua-later-run 0 "sample script: frame 3" -- --data "$sample" --persistent "$tmp/p" --lua-dir "$sample/lua" --frames 8 --fps 30
expect lua-host-classes 0 "sample script: brisel" -- --data "$sample" --persistent "$tmp/p" --lua-dir "$sample/lua" --frames 8 --fps 30
expect lua-entry-missing nonzero "cannot run the entry module 'nothere'" -- --data "$sample" --persistent "$tmp/p" --lua-dir "$sample/lua" --entry nothere --frames 12 --fps 30
expect lua-dir-missing 1 "brisel: $tmp/none: does not exist" -- --data "$sample" --persistent "$tmp/p" --lua-dir "$tmp/none" --frames 1
expect entry-empty nonzero "--entry needs a module name" -- --entry ""
# Run-time failures are not about the options: no pointer to the help.
refuse lua-entry-missing-no-hint "see brisel --help" -- --data "$sample" --persistent "$tmp/p" --lua-dir "$sample/lua" --entry nothere --frames 12 --fps 30
expect unknown-option-hint nonzero "see brisel --help" -- --bogus
# A malformed package key is refused, not replaced by the built-in one.
expect bad-key 2 "boot.encryptSeed is not 16 hexadecimal digits" -- --data "$sample" --persistent "$tmp/p" --set boot.encryptSeed=12345 --frames 1
refuse bad-key-no-hint "see brisel --help" -- --data "$sample" --persistent "$tmp/p" --set boot.encryptSeed=12345 --frames 1

# Loose scripts without a tip table: said once, as information.
mkdir -p "$tmp/bare/lua"
cat >"$tmp/bare/lua/main.lua" <<'LUA'
local L = Utils.GameLogger
L.IsInfo = true
print("log switch IsInfo " .. tostring(L.IsInfo) .. ", IsPerf " .. tostring(L.IsPerf))
for _, t in ipairs({"Utils.TrailClear", "SetFps", "KeepOnSceneLoad", "SetRotation", "Utils.LoadApp"}) do
    assert(GameObject("c"):AddComponent(t) ~= nil, t)
end
print("small components added")
return {}
LUA
expect bare-lua-tips 0 "there is no tip table" -- --data "$tmp/bare" --persistent "$tmp/bp" --lua-dir "$tmp/bare/lua" --frames 10 --fps 30
refuse bare-lua-tips-no-error "ResTipsString Load Error" -- --data "$tmp/bare" --persistent "$tmp/bp" --lua-dir "$tmp/bare/lua" --frames 10 --fps 30
# The first scene's log switches: scripts write and read them; the start-up's checkpoints log.
expect gamelog-switch 0 "log switch IsInfo true, IsPerf true" -- --data "$tmp/bare" --persistent "$tmp/bp" --lua-dir "$tmp/bare/lua" --set gameLog.IsPerf=true --frames 10 --fps 30
expect gamelog-perf 0 "\[perf\]: script runtime ready" -- --data "$tmp/bare" --persistent "$tmp/bp" --lua-dir "$tmp/bare/lua" --set gameLog.IsPerf=true --frames 10 --fps 30
expect small-components 0 "small components added" -- --data "$tmp/bare" --persistent "$tmp/bp" --lua-dir "$tmp/bare/lua" --frames 10 --fps 30

# The package path with no content server: the error panel, pressed by the
# headless stand-in, ends the run with a clear message.
expect no-content-server nonzero "brisel: start-up failed" -- --data "$sample" --persistent "$tmp/p2" --set boot.headlessPanels=true --set boot.cdnHost=127.0.0.1:9 --frames 900 --fps 30
# Folder faults are named on the error panel, not taken for network faults.
expect no-streaming-folder nonzero "start-up failed: the streaming folder '$tmp/none' does not exist" -- --data "$sample" --persistent "$tmp/p4" --streaming "$tmp/none" --set boot.headlessPanels=true --frames 300 --fps 30
mkdir -p "$tmp/s"
expect unwritable-persistent nonzero "start-up failed: the persistent folder '/proc/self' cannot be written" -- --data "$sample" --persistent /proc/self --streaming "$tmp/s" --cache "$tmp/c" --set boot.headlessPanels=true --frames 300 --fps 30
# A password in the content-delivery address never reaches the log.
out="$(timeout 60 "$brisel" --data "$sample" --persistent "$tmp/p5" --streaming "$tmp/s" --set boot.headlessPanels=true --set boot.cdnHost=http://player:s3cret@127.0.0.1:9 --frames 300 --fps 30 2>&1)"
if grep -q "s3cret" <<<"$out" || grep -rqs "s3cret" "$tmp/p5"; then
    echo "FAIL cdn-password-hidden: the password shows"; grep -m3 "s3cret" <<<"$out"; failures=$((failures + 1))
elif ! grep -q "player:\*\*\*@127.0.0.1:9" <<<"$out"; then
    echo "FAIL cdn-password-hidden: no redacted address in the log"; tail -5 <<<"$out"; failures=$((failures + 1))
else
    echo "ok   cdn-password-hidden"
fi

# A script stuck in an endless loop: SIGINT and SIGTERM still stop the host
# within a second (compiled by the JIT or interpreted), and
# script.maxCallSeconds ends each overlong call while the frames go on.
for mode in jit interp; do
    dir="$tmp/loop-$mode"
    mkdir -p "$dir"
    {
        [ "$mode" = interp ] && echo 'if jit then jit.off() end'
        echo 'local M = {}'
        echo 'function M.Update() print("loop begins") io.stdout:flush() local i = 0 while true do i = i + 1 end end'
        echo 'return M'
    } >"$dir/main.lua"
    for sig in INT TERM; do
        name="stuck-script-$mode-$sig"
        "$brisel" --data "$sample" --persistent "$tmp/p" --lua-dir "$dir" --entry main --fps 30 >"$tmp/out" 2>&1 &
        pid=$!
        for _ in $(seq 100); do grep -q "loop begins" "$tmp/out" && break; sleep 0.05; done
        sleep 0.5  # long enough for the loop to be compiled
        kill -s "$sig" "$pid"
        gone=no
        for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || { gone=yes; break; }; sleep 0.05; done
        code=0
        [ "$gone" = yes ] && { wait "$pid" || code=$?; }
        if [ "$gone" = no ]; then
            echo "FAIL $name: still running a second after SIG$sig"; kill -9 "$pid"; failures=$((failures + 1))
        elif [ "$mode" = jit ] && [ "$code" -ne 0 ]; then
            # A compiled loop never reaches the hook: past the grace time the
            # process ends with 128 + the signal's number.
            want=$((128 + $(kill -l "$sig")))
            if [ "$code" -ne "$want" ] || ! grep -q "has not returned within 0.5 s" "$tmp/out"; then
                echo "FAIL $name: exit $code (want $want) or no message"; tail -20 "$tmp/out"; failures=$((failures + 1))
            else
                echo "ok   $name"
            fi
        elif [ "$code" -ne 0 ]; then
            echo "FAIL $name: non-zero exit"; tail -20 "$tmp/out"; failures=$((failures + 1))
        elif ! grep -q "brisel: interrupted" "$tmp/out"; then
            echo "FAIL $name: output lacks 'brisel: interrupted'"; tail -20 "$tmp/out"; failures=$((failures + 1))
        else
            echo "ok   $name"
        fi
    done
    expect "call-time-limit-$mode" 0 "ran longer than 0.3 s" -- --data "$sample" --persistent "$tmp/p" --lua-dir "$dir" --entry main --frames 3 --fps 30 --set script.maxCallSeconds=0.3
done

[ "$failures" -eq 0 ] || exit 1
