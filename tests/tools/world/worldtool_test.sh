#!/usr/bin/env bash
# worldtool on the fixture scenes: the dump of town.json matches the golden
# listing, and a bad scene file fails naming the file and the JSON path.
# usage: worldtool_test.sh WORLDTOOL DATA_DIR
set -euo pipefail
tool="$1" data="$2"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT

"$tool" bake-static --scene "$data/town.json" --dump >"$out" 2>/dev/null
if ! diff -u "$data/town.dump" "$out"; then
    echo "FAIL: the dump of town.json differs from town.dump" >&2
    exit 1
fi

summary="$("$tool" bake-static --scene "$data/town.json" 2>/dev/null)"
[ "$summary" = "Assets/StreamingAssets/blockcfg/town: grid 8 x 6, $(grep -c '^[0-9]' "$data/town.dump") cubes" ] ||
    { echo "FAIL: summary was '$summary'" >&2; exit 1; }

status=0
err="$("$tool" bake-static --scene "$data/bad_scene.json" 2>&1 >/dev/null)" || status=$?
want="worldtool: $data/bad_scene.json: \$.objects[1].colliders[0].size: expected an array of 3 numbers, got an array of 2"
[ "$status" -eq 1 ] && [ "$err" = "$want" ] || { echo "FAIL: bad scene gave $status '$err'" >&2; exit 1; }

status=0
"$tool" bake-static >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || { echo "FAIL: no --scene gave $status" >&2; exit 1; }
echo "3 passed, 0 failed"
