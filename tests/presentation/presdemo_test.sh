#!/usr/bin/env bash
# presdemo's rig, shake, effects, weather and all runs against their golden outputs, and its argument errors.
# usage: presdemo_test.sh PRESDEMO GOLDEN_DIR
set -u
tool="$1"
golden="$2"
failures=0

out="$(timeout 30 "$tool" rig --frames 90)" || { echo "FAIL rig: exit $?"; failures=$((failures + 1)); }
if ! diff <(printf '%s\n' "$out") "$golden/presdemo_rig_90.txt" >/dev/null; then
    echo "FAIL rig: output differs from $golden/presdemo_rig_90.txt"
    diff <(printf '%s\n' "$out") "$golden/presdemo_rig_90.txt" | head -20
    failures=$((failures + 1))
else
    echo "ok   rig --frames 90"
fi

out="$(timeout 30 "$tool" shake)" || { echo "FAIL shake: exit $?"; failures=$((failures + 1)); }
if ! diff <(printf '%s\n' "$out") "$golden/presdemo_shake.txt" >/dev/null; then
    echo "FAIL shake: output differs from $golden/presdemo_shake.txt"
    diff <(printf '%s\n' "$out") "$golden/presdemo_shake.txt" | head -20
    failures=$((failures + 1))
else
    echo "ok   shake"
fi

out="$(timeout 30 "$tool" effects)" || { echo "FAIL effects: exit $?"; failures=$((failures + 1)); }
if ! diff <(printf '%s\n' "$out") "$golden/presdemo_effects.txt" >/dev/null; then
    echo "FAIL effects: output differs from $golden/presdemo_effects.txt"
    diff <(printf '%s\n' "$out") "$golden/presdemo_effects.txt" | head -20
    failures=$((failures + 1))
else
    echo "ok   effects"
fi

out="$(timeout 30 "$tool" weather --seconds 25)" || { echo "FAIL weather: exit $?"; failures=$((failures + 1)); }
if ! diff <(printf '%s\n' "$out") "$golden/presdemo_weather_25.txt" >/dev/null; then
    echo "FAIL weather: output differs from $golden/presdemo_weather_25.txt"
    diff <(printf '%s\n' "$out") "$golden/presdemo_weather_25.txt" | head -20
    failures=$((failures + 1))
else
    echo "ok   weather --seconds 25"
fi

out="$(timeout 30 "$tool" all --frames 300)" || { echo "FAIL all: exit $?"; failures=$((failures + 1)); }
if ! diff <(printf '%s\n' "$out") "$golden/presdemo_all_300.txt" >/dev/null; then
    echo "FAIL all: output differs from $golden/presdemo_all_300.txt"
    diff <(printf '%s\n' "$out") "$golden/presdemo_all_300.txt" | head -20
    failures=$((failures + 1))
else
    echo "ok   all --frames 300"
fi

expect_error() {  # expect_error NAME PATTERN ARGS...
    local name="$1" pattern="$2"
    shift 2
    local err code
    err="$(timeout 30 "$tool" "$@" 2>&1 >/dev/null)"
    code=$?
    if [ "$code" -ne 2 ] || ! grep -q -- "$pattern" <<<"$err"; then
        echo "FAIL $name: exit $code, '$err'"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}
expect_error no-mode "a command is needed (commands: rig, shake, effects, weather, all)"
expect_error bad-frames "--frames needs a whole number" rig --frames ten
expect_error zero-frames "--frames needs a whole number" rig --frames 0
expect_error unknown "unknown option '--bogus'" rig --bogus
expect_error unknown-command "unknown command 'rigg'" rigg
expect_error shake-extra "unexpected argument 'now'" shake now
expect_error effects-extra "unexpected argument 'twice'" effects twice
expect_error bad-seconds "--seconds needs a whole number" weather --seconds 0
expect_error all-frames "--frames needs a whole number" all --frames -3
expect_error weather-extra "unexpected argument 'rain'" weather rain
expect_error weather-frames "unknown option '--frames'" weather --frames 3

[ "$failures" -eq 0 ] || exit 1
