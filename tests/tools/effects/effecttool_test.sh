#!/usr/bin/env bash
# effecttool on the fixture effects: a round trip of 1001_fire.xml (asset
# paths the project does not hold, every node kind of the fixture) writes the
# same bytes to the project's effect directory and warns about each kept
# path; playing 2001_bolt.xml (a missile whose grandchild target follows it,
# a heading shake of the camera) prints the trace of 2001_bolt.trace.txt; a
# file that does not read, a missing effect directory and bad command lines
# fail with their exit codes and messages.
# usage: effecttool_test.sh EFFECTTOOL DATA_DIR
set -euo pipefail
tool="$1" data="$2"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/project" "$root/effectconfig"
passed=0
fail() { echo "FAIL: $*" >&2; exit 1; }

out="$("$tool" roundtrip "$data/1001_fire.xml" --project "$root/project" 2>"$root/err")"
[ "$out" = "$data/1001_fire.xml -> $root/project/../effectconfig/1001_fire.xml" ] || fail "roundtrip printed '$out'"
cmp "$data/1001_fire.xml" "$root/effectconfig/1001_fire.xml" || fail "the saved effect differs from the fixture"
[ "$(grep -c 'is not in the project; its path is kept' "$root/err")" -eq 3 ] || fail "kept paths: $(cat "$root/err")"
passed=$((passed + 1))

# The saved file reads again.
"$tool" --project "$root/project" roundtrip "$root/effectconfig/1001_fire.xml" >/dev/null 2>&1 ||
    fail "the saved effect does not read again"
passed=$((passed + 1))

# Playing: the trace of every frame, as the golden file has it.
"$tool" play "$data/2001_bolt.xml" --frames 60 --fps 30 >"$root/trace" 2>"$root/err" || fail "play: $(cat "$root/err")"
diff -u "$data/2001_bolt.trace.txt" "$root/trace" >&2 || fail "the trace of 2001_bolt.xml differs from 2001_bolt.trace.txt"
# Without --frames it plays as long as the effect lasts.
[ "$("$tool" play "$data/2001_bolt.xml" 2>/dev/null | head -1)" = "effect 2001_bolt: 60 frames at 30 fps, length 2 s" ] ||
    fail "play without --frames"
passed=$((passed + 1))

for args in "--fps 0" "--fps 1001" "--fps x" "--frames 0" "--frames 100001" "--frames 1.5"; do
    status=0
    # shellcheck disable=SC2086
    err="$("$tool" play "$data/2001_bolt.xml" $args 2>&1 >/dev/null)" || status=$?
    [ "$status" -eq 2 ] || fail "play $args gave $status"
    grep -qF -- "${args%% *} needs" <<<"$err" || fail "play $args said '$err'"
done
status=0
err="$("$tool" play "$data/bad_node.xml" 2>&1 >/dev/null)" || status=$?
[ "$status" -eq 1 ] || fail "playing bad_node.xml gave $status"
grep -qF "effecttool: $data/bad_node.xml: Effector.PlayFoo: no such node kind" <<<"$err" || fail "playing bad_node.xml said '$err'"
status=0
err="$("$tool" play "$root/none.xml" 2>&1 >/dev/null)" || status=$?
[ "$status" -eq 1 ] && [ "$err" = "effecttool: $root/none.xml: does not exist" ] || fail "playing a missing file gave $status '$err'"
passed=$((passed + 1))

status=0
err="$("$tool" --project "$root/project" roundtrip "$data/bad_node.xml" 2>&1 >/dev/null)" || status=$?
[ "$status" -eq 1 ] || fail "bad_node.xml gave $status"
grep -qF "effecttool: $data/bad_node.xml: Effector.PlayFoo: no such node kind" <<<"$err" || fail "bad_node.xml said '$err'"
passed=$((passed + 1))

status=0
err="$("$tool" --project "$root/project" roundtrip "$root/none.xml" 2>&1 >/dev/null)" || status=$?
[ "$status" -eq 1 ] && [ "$err" = "effecttool: $root/none.xml: does not exist" ] || fail "a missing file gave $status '$err'"
passed=$((passed + 1))

mkdir -p "$root/lonely/project"
status=0
err="$("$tool" --project "$root/lonely/project" roundtrip "$data/1001_fire.xml" 2>&1 >/dev/null)" || status=$?
[ "$status" -eq 1 ] || fail "a missing effect directory gave $status"
grep -qF "effectconfig does not exist" <<<"$err" || fail "a missing effect directory said '$err'"
[ ! -e "$root/lonely/effectconfig" ] || fail "the effect directory was made"
passed=$((passed + 1))

"$tool" --help | grep -q "^usage: effecttool" || fail "--help"
"$tool" -h >/dev/null || fail "-h"
"$tool" --version | grep -q "^effecttool [0-9.]* (commit " || fail "--version"
for args in "" "roundtrip" "play" "bake x.xml" "--bogus roundtrip x.xml" "roundtrip a.xml b.xml" "--project"; do
    status=0
    # shellcheck disable=SC2086
    err="$("$tool" $args 2>&1 >/dev/null)" || status=$?
    [ "$status" -eq 2 ] || fail "'$args' gave $status"
    case "$args" in
    bake*) grep -qF "unknown command 'bake'" <<<"$err" || fail "'$args' said '$err'" ;;
    --bogus*) grep -qF "unknown option '--bogus'" <<<"$err" || fail "'$args' said '$err'" ;;
    --project) grep -qF -- "--project needs a value" <<<"$err" || fail "'$args' said '$err'" ;;
    esac
done
status=0
err="$("$tool" --project "$root/nowhere" roundtrip x.xml 2>&1 >/dev/null)" || status=$?
[ "$status" -eq 1 ] && [ "$err" = "effecttool: $root/nowhere: does not exist" ] || fail "a missing project folder gave $status '$err'"
status=0
err="$("$tool" roundtrip "$root" 2>&1 >/dev/null)" || status=$?
[ "$status" -eq 1 ] && [ "$err" = "effecttool: $root: is a folder" ] || fail "a folder as FILE gave $status '$err'"
passed=$((passed + 1))

echo "effecttool: $passed checks passed"
