#!/usr/bin/env bash
# A search across media from the keyboard: Suchen > Auf mehreren Datenträgern, a term,
# Enter, the results window, "Gehe zu"; the main window then shows the hit's medium,
# directory and file (its path copied with Bearbeiten > Pfad kopieren); Alt+F6 goes back to
# the results window.
. "$(dirname "$0")/lib.sh"

prog="$E2E_WORK/VOLUTRAK"
e2e_make_program_dir "$prog"
mkdir -p "$E2E_WORK/disc1/docs/old" "$E2E_WORK/disc2/texte"
touch "$E2E_WORK/disc1/docs/readme.txt" "$E2E_WORK/disc1/docs/old/bericht.doc"
touch "$E2E_WORK/disc2/texte/brief.txt" "$E2E_WORK/disc2/texte/jahresbericht.txt"
export VOLUTRAK_DRIVES="E=$E2E_WORK/disc1;F=$E2E_WORK/disc2"
"$prog/volutrak-cli" -C "$prog" add E: alpha >/dev/null || e2e_fail "cannot add alpha"
"$prog/volutrak-cli" -C "$prog" add F: beta >/dev/null || e2e_fail "cannot add beta"

e2e_start_x
e2e_start_program "$prog"
if ! main=$(e2e_wait_window '^V&T Volutrak$' 40); then
    xdotool search --onlyvisible --name . getwindowname %@ >&2 || true
    exit 1
fi
e2e_keys "$main" alt+s m
dialog=$(e2e_wait_window '^Datenträger durchsuchen$')
e2e_type "$dialog" jahresbericht
e2e_keys "$dialog" Return
results=$(e2e_wait_window 'Suchergebnisse')
e2e_wait_window_gone '^Datenträger durchsuchen$'
e2e_shot search_goto-results.png

# The first row, then "Gehe zu", which is enabled once the search has ended.
e2e_keys_until 60 "xdotool search --onlyvisible --name '^V&T Volutrak:  \[beta\]$'" \
    "$results" Home alt+g || e2e_fail "\"Gehe zu\" did not show the hit's medium beta"
e2e_shot search_goto-hit.png

e2e_keys "$main" alt+b p
e2e_wait_for 10 sh -c 'xclip -o -selection clipboard | grep -qx "f:.texte.jahresbericht.txt"' ||
    e2e_fail "the copied path is '$(e2e_clipboard)', expected f:\\texte\\jahresbericht.txt"

# Alt+F6 takes the focus to the results window, where "Schließen" closes it.
e2e_keys "$main" alt+F6
e2e_wait_active "$results"
xdotool key --clearmodifiers alt+l
e2e_wait_window_gone 'Suchergebnisse'

e2e_close_program "$main" || e2e_fail "the program ended with status $?"
