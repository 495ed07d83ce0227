#!/usr/bin/env bash
# The block-file tool as a user meets it: its help, and files that are no
# block file at all.
set -euo pipefail
gridtool="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

"$gridtool" --help >"$dir/help"
grep -q "usage: gridtool info FILE" "$dir/help"
grep -q "raycast FILE sx sy sz dx dy dz len" "$dir/help"
grep -q "one entry named like the file" "$dir/help"

# An empty file and a text file: the archive cannot be read (exit 1).
: >"$dir/empty"
printf 'hello\n' >"$dir/text"
for f in empty text; do
    code=0
    "$gridtool" info "$dir/$f" 2>"$dir/err" || code=$?
    [ "$code" -eq 1 ]
    grep -q "it cannot be read" "$dir/err"
    if grep -q "no entry named" "$dir/err"; then exit 1; fi
done

# Bad usage: exit 2 with a pointer to the help.
code=0
"$gridtool" info 2>"$dir/err" || code=$?
[ "$code" -eq 2 ]
grep -q "gridtool info needs FILE" "$dir/err"
grep -q "see gridtool info --help" "$dir/err"
echo "gridtool: ok"
