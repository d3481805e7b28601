#!/usr/bin/env bash
# The three splitter bars dragged with the mouse move the panes by the distance dragged (each
# way, over either side), Alt at the smallest window does not move or resize it, the window
# carries the program's icon at 16, 32 and 48 pixels, and pictures of both views at 8 and
# 14 points and at twice the scale are kept for people to look at.
. "$(dirname "$0")/lib.sh"

# A bar drop lands within the bar's width of where the pointer was pressed on it.
TOLERANCE=4

medium="$E2E_WORK/medium"
mkdir -p "$medium/dos/util" "$medium/games"
for f in dos/edit.com dos/util/x.exe games/chess.exe readme.txt; do echo "$f" >"$medium/$f"; done
export VOLUTRAK_DRIVES="E=$medium"
prog="$E2E_WORK/VOLUTRAK"
e2e_make_program_dir "$prog"
"$prog/volutrak-cli" -C "$prog" add E: alpha --remark "Werkzeuge und Spiele" >/dev/null ||
    e2e_fail "the medium could not be added"

ini() { sed -n "s/^$1=//p" "$prog/VOLUTRAK.INI" | tr -d '\r'; }
set_ini() { sed -i "s/^$1=.*/$1=$2/" "$prog/VOLUTRAK.INI"; }
set_ini SplitX 184
set_ini SplitYL 50
set_ini SplitYR 50
set_ini SIZE_L 10

geometry() { xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: //p'; }
height_of() { geometry "$1" | cut -dx -f2; }
# Succeeds when the geometry of the window stays the same for 0.3 s.
geometry_holds() {
    local first
    first=$(xdotool getwindowgeometry "$1")
    sleep 0.3
    [ "$first" = "$(xdotool getwindowgeometry "$1")" ]
}

# Presses button 1 at X1,Y1 of the window, moves in steps to X2,Y2 and releases there.
drag() {
    local wid=$1 x1=$2 y1=$3 x2=$4 y2=$5 step
    e2e_focus "$wid"
    xdotool mousemove --window "$wid" --sync "$x1" "$y1" mousedown 1
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove --window "$wid" --sync $((x1 + (x2 - x1) * step / 8)) \
            $((y1 + (y2 - y1) * step / 8))
        sleep 0.05
    done
    xdotool mouseup 1
    sleep 0.3
}

expect_near() {
    local name=$1 actual=$2 expected=$3
    local difference=$((actual - expected))
    echo "$name: $actual (expected $expected)"
    [ "${difference#-}" -le "$TOLERANCE" ] ||
        e2e_fail "$name is $actual, expected $expected (± $TOLERANCE)"
}

# Starts the program and opens the medium; its window id goes to wid.
start_in_contents() {
    e2e_start_program "$prog"
    wid=$(e2e_wait_window '^V&T Volutrak')
    e2e_keys "$wid" Home Return
    e2e_wait_window '\[alpha\]' >/dev/null
}

close_program() {
    e2e_close_program "$1" || e2e_fail "the program ended with status $?"
}

# The bars' places in the window: the vertical bar right of the left pane, each remark bar
# above its pane, which stands on the status panel (21) and the frame of the panes (5).
bar_x() { echo $((5 + $(ini SplitX) + 1)); }
bar_y() { echo $(($(height_of "$1") - 21 - 5 - $(ini "$2") - 4 + 2)); }

# The window's icons in the sizes given.
expect_icons() {
    local icons size
    icons=$(xprop -id "$wid" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
    for size in "$@"; do
        case "$icons" in *"($size x $size)"*) ;; *) e2e_fail "no ${size}-pixel icon in: $icons" ;; esac
    done
}

e2e_start_x

# First run: each bar dragged towards the pane it enlarges, dropped over the other side.
start_in_contents
expect_icons 16 32 48
h=$(height_of "$wid")
x=$(bar_x)
drag "$wid" "$x" $((h / 2)) $((x + 80)) $((h / 2))                 # over the file list
yl=$(bar_y "$wid" SplitYL)
drag "$wid" 60 "$yl" 60 $((yl - 40))                                # over the tree
yr=$(bar_y "$wid" SplitYR)
drag "$wid" $((x + 150)) "$yr" $((x + 150)) $((yr - 30))           # over the file list
e2e_shot layout-dragged.png
close_program "$wid"
expect_near SplitX "$(ini SplitX)" 264
expect_near SplitYL "$(ini SplitYL)" 90
expect_near SplitYR "$(ini SplitYR)" 80

# Second run: back the other way, dropped over the pane that shrinks.
start_in_contents
h=$(height_of "$wid")
x=$(bar_x)
drag "$wid" "$x" $((h / 2)) $((x - 60)) $((h / 2))                 # over the tree
yl=$(bar_y "$wid" SplitYL)
drag "$wid" 60 "$yl" 60 $((yl + 30))                                # over the directory pane
yr=$(bar_y "$wid" SplitYR)
drag "$wid" $((x + 60)) "$yr" $((x + 60)) $((yr + 20))             # over the file pane
splitx=$(($(ini SplitX) - 60))
splityl=$(($(ini SplitYL) - 30))
splityr=$(($(ini SplitYR) - 20))

# Alt at the smallest size neither moves nor resizes the window.
xdotool windowsize --sync "$wid" 100 100
e2e_wait_for 10 geometry_holds "$wid" || e2e_fail "the window did not settle at its smallest size"
before=$(xdotool getwindowgeometry "$wid")
e2e_keys "$wid" alt
sleep 0.5
after=$(xdotool getwindowgeometry "$wid")
[ "$before" = "$after" ] || e2e_fail "Alt changed the window: $before -> $after"
e2e_shot layout-smallest-alt.png
e2e_keys "$wid" Escape
close_program "$wid"
expect_near SplitX "$(ini SplitX)" "$splitx"
expect_near SplitYL "$(ini SplitYL)" "$splityl"
expect_near SplitYR "$(ini SplitYR)" "$splityr"

# Pictures: both views at 8 and 14 points, and at twice the scale.
set_ini WIN_W 620
set_ini WIN_H 460
for points in 8 14; do
    set_ini SIZE_L "$points"
    set_ini SIZE_M "$points"
    e2e_start_program "$prog"
    wid=$(e2e_wait_window '^V&T Volutrak')
    e2e_shot "layout-overview-${points}pt.png"
    e2e_keys "$wid" Home Return
    e2e_wait_window '\[alpha\]' >/dev/null
    e2e_keys "$wid" Down
    e2e_shot "layout-contents-${points}pt.png"
    close_program "$wid"
done
export QT_SCALE_FACTOR=2
start_in_contents
expect_icons 32 64 96
e2e_keys "$wid" Down
e2e_shot layout-contents-scale2.png
close_program "$wid"
