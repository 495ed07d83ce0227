#!/usr/bin/env bash
# worldtool on the fixture scenes: the dump of town.json matches the golden
# listing, a bad scene file fails naming the file and the JSON path, the
# block file written under --project reads back through gridtool and
# Python's zipfile, and bake-dynamic logs one "新增 : " line per shape on the
# first run and no change on the second.
# The path-finding demo walks the zipped block file as written, and a bake
# of a 600 x 600 grid that takes over a second reports its progress.
# usage: worldtool_test.sh WORLDTOOL DATA_DIR GRIDTOOL PATHDEMO [PYTHON]
set -euo pipefail
tool="$1" data="$2" gridtool="$3" pathdemo="$4" python="${5:-}"
out="$(mktemp)"
project="$(mktemp -d)"
trap 'rm -rf "$out" "$project"' EXIT
passed=0

"$tool" bake-static --scene "$data/town.json" --dump >"$out" 2>/dev/null
if ! diff -u "$data/town.dump" "$out"; then
    echo "FAIL: the dump of town.json differs from town.dump" >&2
    exit 1
fi
passed=$((passed + 1))

summary="$("$tool" bake-static --scene "$data/town.json" 2>/dev/null)"
[ "$summary" = "Assets/StreamingAssets/blockcfg/town: grid 8 x 6, $(grep -c '^[0-9]' "$data/town.dump") cubes" ] ||
    { echo "FAIL: summary was '$summary'" >&2; exit 1; }
passed=$((passed + 1))

status=0
err="$("$tool" bake-static --scene "$data/bad_scene.json" 2>&1 >/dev/null)" || status=$?
want="worldtool: $data/bad_scene.json: \$.objects[1].colliders[0].size: expected an array of 3 numbers, got an array of 2"
[ "$status" -eq 1 ] && [ "$err" = "$want" ] || { echo "FAIL: bad scene gave $status '$err'" >&2; exit 1; }
passed=$((passed + 1))

status=0
"$tool" bake-static >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || { echo "FAIL: no --scene gave $status" >&2; exit 1; }
passed=$((passed + 1))

# The panel's bake writes the block file; the dump is the same bake.
"$tool" bake-static --scene "$data/town.json" --project "$project" --dump >"$out" 2>/dev/null
diff -u "$data/town.dump" "$out" >/dev/null || { echo "FAIL: the panel's bake differs from town.dump" >&2; exit 1; }
block="$project/Assets/StreamingAssets/blockcfg/town"
[ -f "$block" ] || { echo "FAIL: no block file at $block" >&2; exit 1; }
info="$("$gridtool" info "$block")"
grep -q "8 x 6" <<<"$info" || { echo "FAIL: gridtool info gave '$info'" >&2; exit 1; }
passed=$((passed + 1))
walk="$("$pathdemo" "$block" 0.25 0.25 1.25 2.75 2>&1)" || { echo "FAIL: pathdemo on the block file: $walk" >&2; exit 1; }
grep -q "^finished " <<<"$walk" || { echo "FAIL: pathdemo did not finish: $walk" >&2; exit 1; }
passed=$((passed + 1))

# A big bake: past its first second it says how far it has come.
cat >"$project/big.json" <<'JSON'
{"name": "big", "objects": [
  {"name": "terrain"},
  {"name": "ground", "parent": "terrain", "colliders": [{"type": "box", "center": [150, 0.5, 150], "size": [300, 1, 300]}]},
  {"name": "baker", "components": [{"type": "GridCreator", "Terrain": "terrain",
                                    "CreateConfig": {"Step": 0.5, "xLen": 300, "zLen": 300}}]}]}
JSON
start=$(date +%s%N)
"$tool" bake-static --scene "$project/big.json" >"$out" 2>"$project/big.err"
ms=$((($(date +%s%N) - start) / 1000000))
grep -q "grid 600 x 600" "$out" || { echo "FAIL: the big bake gave $(cat "$out")" >&2; exit 1; }
if grep -qE '^sampling cube columns: [0-9]+ of 360000 \([0-9]+%\)$' "$project/big.err"; then
    passed=$((passed + 1))
elif [ "$ms" -gt 1500 ]; then
    echo "FAIL: a bake of $ms ms printed no progress line" >&2
    cat "$project/big.err" >&2
    exit 1
fi

if [ -n "$python" ]; then
    "$python" - "$block" <<'PY'
import struct, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    assert z.testzip() is None
    assert z.namelist() == ["town"], z.namelist()
    data = z.read("town")
version, sx, sz, step, walk, cx, cz = struct.unpack_from("<HffffHH", data)
assert (version, step, cx, cz) == (2, 0.5, 8, 6), (version, step, cx, cz)
PY
    passed=$((passed + 1))
fi

log1="$("$tool" bake-dynamic --scene "$data/shapes.json" --project "$project" 2>&1 >/dev/null)"
[ "$(grep -c '新增 : ' <<<"$log1")" -eq 3 ] || { echo "FAIL: first bake-dynamic logged: $log1" >&2; exit 1; }
[ -f "$project/Assets/StreamingAssets/blockcfg/dynamic.colliders" ] || { echo "FAIL: no archive" >&2; exit 1; }
[ -f "$project/GridCreator_Debug.txt" ] || { echo "FAIL: no debug log" >&2; exit 1; }
log2="$("$tool" bake-dynamic --scene "$data/shapes.json" --project "$project" 2>&1 >/dev/null)"
if grep -qE '新增 : |修改： |删除 : ' <<<"$log2"; then
    echo "FAIL: the second bake-dynamic logged changes: $log2" >&2
    exit 1
fi
passed=$((passed + 1))
if [ -n "$python" ]; then
    "$python" - "$project/Assets/StreamingAssets/blockcfg/dynamic.colliders" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    assert z.testzip() is None
    assert z.namelist() == ["cart", "door", "plank"], z.namelist()
PY
    passed=$((passed + 1))
fi
# bake-randommap writes the archive and the joint list beside the project.
maps="$(mktemp -d)"
trap 'rm -rf "$out" "$project" "$maps"' EXIT
mkdir -p "$maps/proj"
"$tool" bake-randommap --scene "$data/randommap.json" --project "$maps/proj" >"$out" 2>/dev/null ||
    { echo "FAIL: bake-randommap failed" >&2; exit 1; }
[ -s "$maps/proj/Assets/StreamingAssets/blockcfg/randommap.colliders" ] ||
    { echo "FAIL: no randommap.colliders" >&2; exit 1; }
grep -q '^pa,1,' "$maps/config/randommap/partialjointlist.csv" || { echo "FAIL: no joint row for pa" >&2; exit 1; }
passed=$((passed + 1))

# map-save writes the map file and merges the unique-point list; map-load
# prints the same data back, and a file cut short exits with 1.
mkdir -p "$maps/proj" "$maps/mapconfig" "$maps/config/map"
printf 'x,y\r\nmapname,id\r\nm0,m0_a\r\nm1,m1_old\r\n' >"$maps/config/map/mapuniquepoint.csv"
"$tool" map-save --scene "$data/map_m1.json" --project "$maps/proj" 2>/dev/null
grep -q 'm1,m1_old' "$maps/config/map/mapuniquepoint.csv" && { echo "FAIL: the old m1 row survived" >&2; exit 1; }
grep -q 'm0,m0_a' "$maps/config/map/mapuniquepoint.csv" || { echo "FAIL: the m0 row was lost" >&2; exit 1; }
"$tool" map-load "$maps/mapconfig/m1.xml" >"$out" 2>/dev/null
diff -u "$data/map_m1.listing" "$out" || { echo "FAIL: map-load of the saved map differs" >&2; exit 1; }
head -c 300 "$maps/mapconfig/m1.xml" >"$maps/cut.xml"
status=0
"$tool" map-load "$maps/cut.xml" >/dev/null 2>&1 || status=$?
[ "$status" -eq 1 ] || { echo "FAIL: a cut map file gave $status" >&2; exit 1; }
passed=$((passed + 1))
echo "$passed passed, 0 failed"
