#!/usr/bin/env bash
# cmake --install into a scratch prefix: every program in P/bin runs from
# there, each has its manual page, and the installed host runs the installed
# sample; without --persistent it writes under $XDG_DATA_HOME/brisel.
# usage: install_test.sh BUILD_DIR [CMAKE]
set -u
build="$1"
cmake="${2:-cmake}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
p="$tmp/prefix"

"$cmake" --install "$build" --prefix "$p" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; echo "FAIL install"; exit 1; }

out="$("$p/bin/brisel" --version)" || fail "P/bin/brisel --version exited $?"
grep -qE '^brisel [0-9]+\.[0-9]+\.[0-9]+ \(commit [^)]+\)$' <<<"$out" || fail "brisel --version printed '$out'"
for name in brisel luapack gridtool presdemo uisim cfgtool worldtool effecttool devconsole pathdemo content_server fake_game_server; do
    [ -x "$p/bin/$name" ] || { fail "no $p/bin/$name"; continue; }
    grep -q "^\.SH SYNOPSIS" "$p/share/man/man1/$name.1" 2>/dev/null || fail "no manual page for $name"
done
[ -f "$p/share/brisel/sample/lua/main.lua" ] || fail "the sample is not in P/share/brisel/sample"

sample="$p/share/brisel/sample"
env -u HOME XDG_DATA_HOME="$tmp/xdg" timeout 60 "$p/bin/brisel" --data "$sample" --lua-dir "$sample/lua" \
    --frames 5 --fps 30 >"$tmp/run.log" 2>&1 || { fail "the installed host exited $?"; tail -5 "$tmp/run.log"; }
[ -f "$tmp/xdg/brisel/brisel.log" ] || fail "no brisel.log under \$XDG_DATA_HOME/brisel"

[ "$failures" -eq 0 ] || exit 1
echo "install: ok"
