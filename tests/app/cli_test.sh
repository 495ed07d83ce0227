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
expect missing-value nonzero "option --frames needs a value" -- --frames
expect bad-frames nonzero "--frames needs a whole number" -- --frames ten
expect bad-fps nonzero "--fps needs a number" -- --fps 0
expect bad-set nonzero "--set needs KEY=VALUE" -- --set novalue
expect missing-config nonzero "settings file" -- --config "$tmp/none.json" --frames 1
expect sample-runs 0 "quit after 3 frames" -- --data "$sample" --persistent "$tmp/p" --frames 3 --fps 30
# --lua-dir: the editor path of the start-up. The first run in a persistent
# folder shows the first-run video (missing here, so it closes at once).
expect lua-first-run 0 "sample script: frame 3" -- --data "$sample" --persistent "$tmp/p" --lua-dir "$sample/lua" --entry main --frames 12 --fps 30
expect lua-later-run 0 "sample script: frame 3" -- --data "$sample" --persistent "$tmp/p" --lua-dir "$sample/lua" --frames 8 --fps 30
expect lua-host-classes 0 "sample script: brisel" -- --data "$sample" --persistent "$tmp/p" --lua-dir "$sample/lua" --frames 8 --fps 30
expect lua-entry-missing nonzero "cannot run the entry module 'nothere'" -- --data "$sample" --persistent "$tmp/p" --lua-dir "$sample/lua" --entry nothere --frames 12 --fps 30
expect lua-dir-missing nonzero "script folder" -- --data "$sample" --persistent "$tmp/p" --lua-dir "$tmp/none" --frames 1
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

[ "$failures" -eq 0 ] || exit 1
