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

expect help 0 "usage: brisel" -- --help
expect unknown-option nonzero "unknown option '--bogus'" -- --bogus
expect missing-value nonzero "option --frames needs a value" -- --frames
expect bad-frames nonzero "--frames needs a whole number" -- --frames ten
expect bad-fps nonzero "--fps needs a number" -- --fps 0
expect bad-set nonzero "--set needs KEY=VALUE" -- --set novalue
expect bad-link-port 2 "boot.linkPort = 110525 is not a port" -- --set boot.linkPort=110525 --frames 1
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
# The package path with no content server: the error panel, pressed by the
# headless stand-in, ends the run with a clear message.
expect no-content-server nonzero "brisel: start-up failed" -- --data "$sample" --persistent "$tmp/p2" --set boot.headlessPanels=true --set boot.cdnHost=127.0.0.1:9 --frames 900 --fps 30

[ "$failures" -eq 0 ] || exit 1
