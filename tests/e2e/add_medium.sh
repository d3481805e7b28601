#!/usr/bin/env bash
# A medium is added from the keyboard as a person would (Datenträger > Hinzufügen, a name and
# a two-line remark, OK, Yes to the import question); the data and remarks file are the same
# as volutrak-cli writes for the same drive.
. "$(dirname "$0")/lib.sh"

medium="$E2E_WORK/medium"
mkdir -p "$medium/DOS/UTIL" "$medium/GAMES"
printf 'hello\n' >"$medium/README.TXT"
printf '1234567' >"$medium/DOS/EDIT.COM"
printf 'x' >"$medium/DOS/UTIL/X.EXE"
printf 'README.TXT Lies mich zuerst\r\n' >"$medium/FILES.BBS"
printf 'EDIT.COM Der Editor\r\n' >"$medium/DOS/FILES.BBS"
touch -d '2001-02-03 04:05:06' "$medium"/README.TXT "$medium"/DOS/EDIT.COM
export VOLUTRAK_DRIVES="E=$medium"

e2e_start_x
prog="$E2E_WORK/VOLUTRAK"
e2e_make_program_dir "$prog"
sed -i 's/^DRIVE=.*/DRIVE=E/' "$prog/VOLUTRAK.INI"

e2e_start_program "$prog"
wid=$(e2e_wait_window '^V&T Volutrak')
e2e_keys "$wid" alt+d h
dialog=$(e2e_wait_window '^Datenträger hinzufügen$')
# The name field has the focus and holds the proposed label, if any.
e2e_keys "$dialog" ctrl+a BackSpace
e2e_type "$dialog" 'Testmedium Köln'
e2e_keys "$dialog" Tab
e2e_type "$dialog" 'Erste Zeile'
e2e_keys "$dialog" Return
e2e_type "$dialog" 'zweite Zeile'
e2e_shot add_medium_dialog.png
e2e_keys "$dialog" Tab Return

# The import question comes over the progress dialog, which has the same caption; the question
# is modal, the progress dialog is not.
question=$(e2e_wait_modal '^Verzeichnisse einlesen$' 30) || e2e_fail "the import question did not appear"
e2e_shot add_medium_question.png
e2e_keys "$question" Return
e2e_wait_window_gone '^Verzeichnisse einlesen$' 30
e2e_shot add_medium_done.png
e2e_close_program "$wid" || e2e_fail "the program ended with status $?"

[ -f "$prog/CD000001.DAT" ] || e2e_fail "no data file: $(ls "$prog")"
[ -f "$prog/CD000001.CMT" ] || e2e_fail "no remarks file: $(ls "$prog")"

cli="$E2E_WORK/cli"
mkdir -p "$cli"
"$VOLUTRAK_BIN_DIR/VOLUTRAK/volutrak-cli" -C "$cli" add E: 'Testmedium Köln' \
    --remark $'Erste Zeile\nzweite Zeile' --descriptions yes ||
    e2e_fail "volutrak-cli add failed"
cmp "$prog/CD000001.DAT" "$cli/CD000001.DAT" || e2e_fail "the data files differ"
cmp "$prog/CD000001.CMT" "$cli/CD000001.CMT" || e2e_fail "the remarks files differ"
