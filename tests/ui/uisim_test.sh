#!/usr/bin/env bash
# The headless UI demo: its table view and pager output and its refusals.
# usage: uisim_test.sh UISIM
set -u
uisim="$1"
failures=0

check() {  # check NAME WANT_CODE EXPECTED_OUTPUT -- ARGS...
    local name="$1" want="$2" expected="$3"
    shift 4
    local out code
    out="$(timeout 30 "$uisim" "$@" 2>&1)"
    code=$?
    if [ "$code" -ne "$want" ]; then
        echo "FAIL $name: exit $code, wanted $want"; echo "$out"; failures=$((failures + 1)); return
    fi
    if [ "$out" != "$expected" ]; then
        echo "FAIL $name: output differs"; diff <(echo "$expected") <(echo "$out"); failures=$((failures + 1)); return
    fi
    echo "ok   $name"
}

check scrolled 0 'items 100, row 40.00, view 200.00, spacing 0.00: content 4000.00, scrollable 3800.00
scrollY 390.00, visible rows 9 to 14 (from 9, count 6)
row 9: "Item 10" top -360.00 height 40.00
row 10: "Item 11" top -400.00 height 40.00
row 11: "Item 12" top -440.00 height 40.00
row 12: "Item 13" top -480.00 height 40.00
row 13: "Item 14" top -520.00 height 40.00
row 14: "Item 15" top -560.00 height 40.00
cells made 6, pooled 0' -- tableview --items 100 --row 40 --view 200 --scroll 390

check spaced 0 'items 3, row 30.00, view 100.00, spacing 5.00: content 100.00, scrollable 0.00
scrollY 0.00, visible rows 0 to 2 (from 0, count 3)
row 0: "Item 1" top 0.00 height 30.00
row 1: "Item 2" top -35.00 height 30.00
row 2: "Item 3" top -70.00 height 30.00
cells made 3, pooled 0' -- tableview --items 3 --row 30 --view 100 --spacing 5

check empty 0 'items 0, row 40.00, view 200.00, spacing 0.00: content 0.00, scrollable -200.00
scrollY 0.00, no rows
cells made 0, pooled 0' -- tableview --items 0

check dump 0 'items 2, row 40.00, view 200.00, spacing 0.00: content 80.00, scrollable -120.00
scrollY 0.00, visible rows 0 to 1 (from 0, count 2)
row 0: "Item 1" top 0.00 height 40.00
row 1: "Item 2" top -40.00 height 40.00
cells made 2, pooled 0
0: Canvas pos=(0.00, 0.00) size=(480.00, 200.00)
  0: List pos=(0.00, 0.00) size=(480.00, 200.00)
    0: Content pos=(0.00, 0.00) size=(480.00, 80.00)
      0: Cell (inactive) pos=(0.00, 0.00) size=(100.00, 100.00) text=""
      1: TopPadding (inactive) pos=(0.00, 0.00) size=(100.00, 100.00)
      2: Cell(Clone) pos=(240.00, 0.00) size=(480.00, 40.00) text="Item 1"
      3: Cell(Clone) pos=(240.00, -40.00) size=(480.00, 40.00) text="Item 2"
      4: BottomPadding (inactive) pos=(0.00, 0.00) size=(100.00, 100.00)
    1: ReusableCells (inactive) pos=(0.00, 0.00) size=(100.00, 100.00)' -- tableview --items 2 --dump

check richtext 0 'processed: abcd<link id=42>efgh</link><quad name={aa} size=30 width=1 />
text: abcdefgh<quad name={aa} size=30 width=1 />
rect: 400.00 x 30.00
link 42: vertices 16 to 31, 1 box
  box (-160.00, -13.00) to (-120.00, 7.00)
emoticon 0 Emoticon_aa(Clone): vertex 35, lower-left (-120.00, -15.00), size (30.00, 30.00), shown' -- richtext 'abcd<link id=42>efgh</link>{aa}'

check richtext-wrapped 0 'processed: ab<link id=7>cdefgh</link>
text: abcdefgh
rect: 60.00 x 40.00
link 7: vertices 8 to 31, 2 boxes
  box (-10.00, 0.00) to (30.00, 20.00)
  box (-30.00, -20.00) to (-10.00, 0.00)' -- richtext 'ab<link id=7>cdefgh</link>' --width 60

for bad in "" "x --width 0" "x --font-size 2.5" "x --bogus"; do
    # shellcheck disable=SC2086
    out="$(timeout 30 "$uisim" richtext $bad 2>&1)"
    code=$?
    if [ "$code" -ne 2 ]; then echo "FAIL refuse richtext '$bad': exit $code"; failures=$((failures + 1)); else echo "ok   refuse richtext '$bad'"; fi
done

for bad in "--items -1" "--items 2.5" "--items x" "--row 0 --items 1" "--view 1e9 --items 1" "--scroll nan --items 1" "--bogus 1 --items 1" ""; do
    # shellcheck disable=SC2086
    out="$(timeout 30 "$uisim" tableview $bad 2>&1)"
    code=$?
    if [ "$code" -ne 2 ]; then echo "FAIL refuse '$bad': exit $code"; failures=$((failures + 1)); else echo "ok   refuse '$bad'"; fi
done

check pages-next 0 'pager: pages 0 to 2, page 1, view 300.00, smooting 5, 10 fps
slots: prev "page0", cur "page1", next "page2"; hnp 0.5000
swipe -100.00: released at hnp 0.6500, gliding to the next page at 1.0000
frame 1: hnp 0.8250
frame 2: hnp 0.9125
frame 3: hnp 0.9563
frame 4: hnp 0.9781
frame 5: hnp 0.9891
frame 6: hnp 0.9945
frame 7: hnp 1.0000, glide ended
page 2: prev "page1", cur "page2", next none; hnp 1.0000; 1 cached' -- pages --swipe -100 --fps 10

check pages-trace 0 'pager: pages 0 to 0, page 1, view 300.00, smooting 30, 30 fps
  trace: Pages Awake
  trace: Pages Awake True
  trace: SpawnPageTrue
  trace: _showPage 0
  trace: SpawnPageTrue
  trace: CalcHNP pageIdx1 total2 hnp1
  trace: Rearrange hnp1
slots: prev "page0", cur "1", next none; hnp 1.0000
  trace: CalcHNP pageIdx1 total2 hnp1
  trace: OnEndDrag targetHNP1
swipe -100.00: released at hnp 1.1416, gliding to the same page at 1.0000
frame 1: hnp 1.0000, glide ended
  trace: Pages lerp ended
  trace: CalcHNP pageIdx1 total2 hnp1
  trace: Rearrange hnp1
page 1: prev "page0", cur "1", next none; hnp 1.0000; 0 cached' -- pages --swipe -100 --pages 1 --smooting 30 --trace

# --smoothing is the documented name; the older --smooting stays an alias.
out="$(timeout 30 "$uisim" pages --swipe -100 --pages 1 --smoothing 30 2>&1)"
if [ "$(head -1 <<<"$out")" != 'pager: pages 0 to 0, page 1, view 300.00, smooting 30, 30 fps' ]; then
    echo "FAIL pages --smoothing: $(head -1 <<<"$out")"; failures=$((failures + 1))
else
    echo "ok   pages --smoothing"
fi

check pages-short 0 'pager: pages 0 to 2, page 1, view 300.00, smooting 5, 30 fps
slots: prev "page0", cur "page1", next "page2"; hnp 0.5000
swipe 3.00: no drag began (the drag threshold is 10 px)' -- pages --swipe 3

for bad in "--swipe" "--swipe x" "--swipe 2000" "--swipe -1001" "--pages 0 --swipe 1" "--pages 2.5 --swipe 1" "--fps 0 --swipe 1" "--smooting 0 --swipe 1" "--smoothing 101 --swipe 1" "--bogus 1" ""; do
    # shellcheck disable=SC2086
    out="$(timeout 30 "$uisim" pages $bad 2>&1)"
    code=$?
    if [ "$code" -ne 2 ]; then echo "FAIL refuse pages '$bad': exit $code"; failures=$((failures + 1)); else echo "ok   refuse pages '$bad'"; fi
done

if [ "$failures" -ne 0 ]; then echo "$failures failed"; exit 1; fi
echo "all passed"
