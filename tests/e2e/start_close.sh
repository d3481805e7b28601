#!/usr/bin/env bash
# The program starts on a real X server, closes with Alt+F4 and keeps its window
# geometry in the settings file.
. "$(dirname "$0")/lib.sh"

e2e_start_x
prog="$E2E_WORK/VOLUTRAK"
e2e_make_program_dir "$prog"
sed -i 's/^WIN_W=.*/WIN_W=700/' "$prog/VOLUTRAK.INI"

# A drive mapping that cannot be used goes to the start-up log on standard error.
previous_drives=${VOLUTRAK_DRIVES-}
export VOLUTRAK_DRIVES="${previous_drives:+$previous_drives;}R=relativ"
e2e_start_program "$prog"
wid=$(e2e_wait_window '^V&T Volutrak')
grep -qF 'VOLUTRAK: Laufwerkszuordnung "R=relativ" (VOLUTRAK_DRIVES) nicht verwendet' \
    "$E2E_WORK/program.log" || e2e_fail "no warning about the drive mapping: $(cat "$E2E_WORK/program.log")"
if [ -n "$previous_drives" ]; then export VOLUTRAK_DRIVES="$previous_drives"; else unset VOLUTRAK_DRIVES; fi
width=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
[ "$width" = 700 ] || e2e_fail "window width $width, expected 700 from the settings file"
e2e_shot start_close.png

xdotool windowsize --sync "$wid" 760 500
e2e_close_program "$wid" || e2e_fail "the program ended with status $?"
grep -qx 'WIN_W=760' "$prog/VOLUTRAK.INI" || e2e_fail "WIN_W not stored: $(grep WIN_ "$prog/VOLUTRAK.INI")"
[ ! -e "$prog/VOLUTRAK.LCK" ] || e2e_fail "the instance lock was left behind"
