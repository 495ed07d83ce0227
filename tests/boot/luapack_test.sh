#!/usr/bin/env bash
# The package writer: folders and single files, names, refusals.
set -euo pipefail
luapack="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/src/UI"
printf 'return 1\n' > "$dir/src/main.lua"
printf 'return 2\n' > "$dir/src/UI/Panel.lua"
printf 'not lua\n' > "$dir/src/notes.txt"

"$luapack" "$dir/out.z" "$dir/src" | grep -q "2 modules"
test -s "$dir/out.z"
# Count 2, then the first entry name (sorted): "main".
[ "$(od -An -tx1 -N9 "$dir/out.z" | tr -d ' \n')" = "02000000046d61696e" ]
grep -q "ui.panel" "$dir/out.z"

"$luapack" "$dir/one.z" "$dir/src/UI/Panel.lua" | grep -q "1 modules"
[ "$(od -An -tx1 -N10 "$dir/one.z" | tr -d ' \n')" = "010000000570616e656c" ]

# Another key gives other bytes.
"$luapack" --set boot.encryptSeed=0000000000000000 "$dir/plain.z" "$dir/src/main.lua" >/dev/null
"$luapack" "$dir/keyed.z" "$dir/src/main.lua" >/dev/null
! cmp -s "$dir/plain.z" "$dir/keyed.z"

# Two files giving one name are refused and nothing is written.
printf 'return 3\n' > "$dir/src/ui.lua"
mkdir -p "$dir/dup"
printf 'x\n' > "$dir/dup/Main.lua"
if "$luapack" "$dir/dup.z" "$dir/src/main.lua" "$dir/dup/Main.lua" 2>/dev/null; then exit 1; fi
test ! -e "$dir/dup.z"
# Missing arguments: usage.
if "$luapack" "$dir/x.z" 2>/dev/null; then exit 1; fi
# A malformed key is refused with exit 2, and nothing is written.
code=0
"$luapack" --set boot.encryptSeed=12345 "$dir/bad.z" "$dir/src/main.lua" 2>"$dir/err" || code=$?
[ "$code" -eq 2 ]
grep -q "boot.encryptSeed is not 16 hexadecimal digits" "$dir/err"
test ! -e "$dir/bad.z"
# Every source must compile: the first that does not is named with its line,
# exit 1, and nothing is written (not even over an older package).
mkdir -p "$dir/bad/ui"
printf 'return 1\n' > "$dir/bad/a.lua"
printf 'local t = {\n  x = 1\n  y = 2\n}\nreturn t\n' > "$dir/bad/ui/panel.lua"
printf 'older package' > "$dir/bad.z"
code=0
"$luapack" "$dir/bad.z" "$dir/bad" >/dev/null 2>"$dir/err" || code=$?
[ "$code" -eq 1 ]
grep -q "^luapack: $dir/bad/ui/panel.lua:3: '}' expected (to close '{' at line 1) near 'y' (nothing written)$" "$dir/err"
[ "$(cat "$dir/bad.z")" = "older package" ]
# --no-check writes it all the same.
"$luapack" --no-check "$dir/bad.z" "$dir/bad" | grep -q "2 modules"
grep -q "ui.panel" "$dir/bad.z"
# An empty folder makes an empty package, with a warning.
mkdir -p "$dir/empty"
"$luapack" "$dir/empty.z" "$dir/empty" >/dev/null 2>"$dir/err"
grep -q "warning: $dir/empty holds no .lua file" "$dir/err"
[ "$(od -An -tx1 -N4 "$dir/empty.z" | tr -d ' \n')" = "00000000" ]
# --help: what it does, the arguments and how names are formed; exit 0.
"$luapack" --help >"$dir/help"
grep -q "usage: luapack" "$dir/help"
grep -q "relative to DIR" "$dir/help"
grep -q "named after its own file name" "$dir/help"
grep -q "lower-cased" "$dir/help"
echo "luapack: ok"
