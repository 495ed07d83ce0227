#!/usr/bin/env bash
# Every program speaks one command line: the help and the version on stdout
# with exit 0, a usage error naming the bad word on stderr with exit 2, and a
# folder where a file is expected named with its reason, exit 1.
# usage: programs_test.sh BIN_DIR   (the build folder: app/brisel, tools/NAME/NAME)
set -u
bin="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }

# run PROGRAM ARGS...: sets code, out, err.
run() {
    local program="$1"
    shift
    timeout 20 "$program" "$@" >"$tmp/out" 2>"$tmp/err"
    code=$?
    out="$(cat "$tmp/out")"
    err="$(cat "$tmp/err")"
}

# check NAME WANT_CODE STREAM PATTERN...: the code, and every pattern on the
# stream (out or err) while the other stream stays empty.
check() {
    local name="$1" want="$2" stream="$3"
    shift 3
    local text other
    if [ "$stream" = out ]; then text="$out" other="$err"; else text="$err" other="$out"; fi
    if [ "$code" -ne "$want" ]; then fail "$name: exit $code, wanted $want"; echo "$out$err" | head -5; return; fi
    if [ -n "$other" ]; then fail "$name: the other stream holds '$(head -2 <<<"$other")'"; return; fi
    for pattern in "$@"; do
        if ! grep -qF -- "$pattern" <<<"$text"; then fail "$name: lacks '$pattern'"; head -5 <<<"$text"; return; fi
    done
    echo "ok   $name"
}

mkdir -p "$tmp/folder"
folder="$tmp/folder"
version="$(sed -n 's/^project(brisel VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")"

# program | words that leave a value out | the option named | a folder given as a file ("-": none)
while IFS='|' read -r name missing word asfile; do
    [ -z "$name" ] && continue
    if [ "$name" = brisel ]; then program="$bin/app/brisel"; else program="$bin/tools/$name/$name"; fi
    if [ ! -x "$program" ]; then fail "$name: $program is not built"; continue; fi

    run "$program" --help
    check "$name --help" 0 out "usage: $name" "--help" "--version" "-q, --quiet" "Exit codes:"
    help="$out"
    run "$program" -h
    check "$name -h" 0 out "usage: $name"
    [ "$out" = "$help" ] || fail "$name -h: differs from --help"
    run "$program" --version
    check "$name --version" 0 out "$name $version (commit "
    run "$program" --bogus
    check "$name --bogus" 2 err "$name: unknown option '--bogus'" "(see $name"
    if [ "$missing" != - ]; then
        # shellcheck disable=SC2086
        run "$program" $missing
        check "$name $missing" 2 err "$name: $word needs a value" "--help)"
    fi
    if [ "$asfile" != - ]; then
        # shellcheck disable=SC2086
        run "$program" ${asfile//DIR/$folder}
        check "$name ${asfile//DIR/FOLDER}" 1 err "$name: $folder: is a folder"
        grep -qE "basic_filebuf|filesystem error|json.exception" <<<"$err" && fail "$name: a library's own text: $err"
    fi
done <<'TABLE'
brisel|--frames|--frames|--config DIR --frames 1
luapack|out.z DIR --config|--config|DIR DIR
gridtool|-|-|info DIR
presdemo|rig --frames|--frames|-
uisim|pages --swipe|--swipe|-
cfgtool|fixture --out|--out|-
worldtool|bake-static --scene|--scene|map-load DIR
effecttool|roundtrip x.xml --project|--project|roundtrip DIR
devconsole|127.0.0.1 1 --timeout|--timeout|--token-file DIR 127.0.0.1 1 x
pathdemo|-|-|DIR 1 1 2 2
content_server|--root|--root|--root DIR --port-file DIR
fake_game_server|--port|--port|-
TABLE

# gridtool and pathdemo take no option with a value: their operands are all
# there is, and a negative number among them is an operand.
run "$bin/tools/gridtool/gridtool" raycast "$folder" 0 1 0 -1 -0.5 -.5 10
check "gridtool raycast negative directions" 1 err "gridtool: $folder: is a folder"
run "$bin/tools/gridtool/gridtool" raycast "$folder" 0 1 0 x 0 0 10
check "gridtool raycast not a number" 2 err "gridtool: dx is not a number: 'x'" "(see gridtool raycast --help)"

# A command's own help, and an unknown command listing the commands.
run "$bin/tools/cfgtool/cfgtool" dump --help
check "cfgtool dump --help" 0 out "usage: cfgtool dump PACKDIR" "table dispatcher"
grep -q "fixture" <<<"$out" && fail "cfgtool dump --help: shows the other commands"
run "$bin/tools/cfgtool/cfgtool" dumb
check "cfgtool dumb" 2 err "cfgtool: unknown command 'dumb' (commands: segments, dump, fixture)" "(see cfgtool --help)"
run "$bin/tools/cfgtool/cfgtool" dump "$tmp/none"
check "cfgtool dump a missing pack" 1 err "cfgtool: $tmp/none: does not exist"
: >"$tmp/file"
run "$bin/tools/cfgtool/cfgtool" segments "$tmp/file"
check "cfgtool segments a file" 1 err "cfgtool: $tmp/file: is not a folder"
# "--" ends the options: a rich text that starts with a dash.
run "$bin/tools/uisim/uisim" richtext -- '-x-'
check "uisim richtext -- -x-" 0 out "processed: -x-"

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "all passed"
