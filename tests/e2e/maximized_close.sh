#!/usr/bin/env bash
# Closed while maximized, the program keeps the frame origin of its normal window: started
# again and closed maximized again, the window lies where it lay before.
. "$(dirname "$0")/lib.sh"

e2e_start_x
prog="$E2E_WORK/VOLUTRAK"
e2e_make_program_dir "$prog"
sed -i 's/^WIN_X=.*/WIN_X=100/; s/^WIN_Y=.*/WIN_Y=80/' "$prog/VOLUTRAK.INI"

# Double-clicks the window manager's title bar above the client area of WID.
maximize() {
    local wid=$1 x y
    x=$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left X: *//p')
    y=$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left Y: *//p')
    xdotool mousemove "$((x + 60))" "$((y - 8))" click --repeat 2 --delay 80 1
    e2e_wait_for 10 sh -c "xprop -id $wid _NET_WM_STATE | grep -q MAXIMIZED_HORZ" ||
        e2e_fail "the window was not maximized"
}

for run in 1 2; do
    e2e_start_program "$prog"
    wid=$(e2e_wait_window '^V&T Volutrak')
    maximize "$wid"
    [ "$run" = 1 ] && e2e_shot maximized_close.png
    e2e_close_program "$wid" || e2e_fail "run $run: the program ended with status $?"
    stored=$(grep -E '^WIN_[XYWH]=' "$prog/VOLUTRAK.INI" | tr '\n' ' ')
    [ "$stored" = "WIN_X=100 WIN_Y=80 WIN_W=620 WIN_H=460 " ] ||
        e2e_fail "run $run: stored $stored, expected the normal window's frame at 100,80"
done
