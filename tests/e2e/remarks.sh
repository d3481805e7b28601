#!/usr/bin/env bash
# Remarks typed with umlauts into both panes survive leaving the medium, a restart and reach
# volutrak-cli; the edit menu copies the file list, a path and a remark to the desktop's
# clipboard; a save into a catalog directory that became read-only is reported and loses
# nothing once the directory is writable again.
. "$(dirname "$0")/lib.sh"

medium="$E2E_WORK/medium"
prog="$E2E_WORK/VOLUTRAK"
mkdir -p "$medium/dos/util" "$medium/games" "$E2E_WORK/home" "$E2E_WORK/user-runtime"
head -c 1234 /dev/zero >"$medium/dos/edit.com"
: >"$medium/dos/zero.txt"
echo x >"$medium/dos/util/x.exe"
touch -d '1996-05-01 14:03:22' "$medium/dos/edit.com"
touch -d '1996-05-01 00:00:00' "$medium/dos/zero.txt"
export VOLUTRAK_DRIVES="E=$medium"
e2e_make_program_dir "$prog"
"$prog/volutrak-cli" -C "$prog" add E: "Übungs-CD" --remark "Scheibe mit Umlauten" >/dev/null ||
    e2e_fail "the medium could not be added"
if [ "$(id -u)" = 0 ]; then
    chown -R 65534:65534 "$prog" "$E2E_WORK/home" "$E2E_WORK/user-runtime" "$XDG_DATA_HOME" \
        "$XDG_CONFIG_HOME"
    chmod 700 "$E2E_WORK/user-runtime"
    chmod o+x "$E2E_WORK"
fi
e2e_as_user true || e2e_fail "the program cannot be run as an ordinary user here"

e2e_start_x

start() {
    e2e_as_user env -u QT_QPA_PLATFORM "$prog/VOLUTRAK" >>"$E2E_WORK/program.log" 2>&1 &
    E2E_PROGRAM_PID=$!
    E2E_PIDS+=($!)
    wid=$(e2e_wait_window '^V&T Volutrak')
    # The medium is the first and only item of the overview: "Inhalt" opens it, root expanded.
    e2e_keys "$wid" Down alt+d i
    e2e_wait_window 'Übungs-CD' >/dev/null
    height=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
    # The panes lie above the status line (21 pixels).
    pane_y=$((height - 21 - 20))
}

# Waits until the clipboard holds exactly TEXT (a printf format).
expect_clipboard() {
    local expected tries=50
    expected=$(printf "$1")
    until [ "$(e2e_clipboard 2>/dev/null)" = "$expected" ]; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || e2e_fail "clipboard holds '$(e2e_clipboard | od -c | head)', expected '$1'"
        sleep 0.1
    done
}

# Selects all and copies (Ctrl+A, Ctrl+C) until the clipboard holds exactly TEXT (a printf
# format): both commands follow the focus by the command state timer.
copy_all() {
    E2E_EXPECTED=$(printf "$1")
    export E2E_EXPECTED
    e2e_keys_until 10 '[ "$(xclip -o -selection clipboard 2>/dev/null)" = "$E2E_EXPECTED" ]' \
        "$wid" ctrl+a ctrl+c || expect_clipboard "$1"
}

stop() {
    e2e_close_program "$wid" || e2e_fail "the program ended with status $?"
}

# First run: a remark for the directory dos, one for its file edit.com, reached by Tab
# (tree, directory pane, file list, file pane).
start
e2e_keys "$wid" Down Tab # from the root to dos, into its pane
e2e_type "$wid" "Programme für DOS - ÄÖÜ äöüß"
e2e_keys "$wid" Return
e2e_type "$wid" "Zweite Zeile"
e2e_keys "$wid" Tab ctrl+Home Tab
e2e_type "$wid" "Editor: Größe äöü"
e2e_shot remarks-typed.png

# Copy in the file list: all rows, TAB between cells, CR LF between rows, nothing after.
e2e_keys "$wid" shift+Tab
copy_all 'edit.com\t1234    \t01.05.1996 \t14:03:22\r\nzero.txt\t0    \t01.05.1996 \t00:00:00'
e2e_keys "$wid" ctrl+Home alt+b p
expect_clipboard 'e:\\dos\\edit.com'
stop

lines=$("$prog/volutrak-cli" -C "$prog" remarks "Übungs-CD")
grep -qxF "$(printf 'e:\\dos\\\tProgramme für DOS - ÄÖÜ äöüß\\r\\nZweite Zeile')" <<<"$lines" ||
    e2e_fail "directory remark not stored: $lines"
grep -qxF "$(printf 'e:\\dos\\edit.com\tEditor: Größe äöü')" <<<"$lines" ||
    e2e_fail "file remark not stored: $lines"
found=$("$prog/volutrak-cli" -C "$prog" search "größe" --remarks) || e2e_fail "search found nothing"
[ "$found" = "$(printf 'Übungs-CD\te:\\dos\\edit.com')" ] || e2e_fail "search gave: $found"

# Second run: the remark is back in its pane (clicked into this time); the pane's text goes to
# the clipboard intact.
start
e2e_keys "$wid" Down
e2e_click "$wid" 60 "$pane_y"
copy_all 'Programme für DOS - ÄÖÜ äöüß\nZweite Zeile'
e2e_shot remarks-restarted.png

# The catalog directory becomes read-only: leaving the medium reports the failed save and
# keeps the medium open with its remarks.
e2e_keys "$wid" ctrl+End
e2e_type "$wid" " und ergänzt"
chmod a-w "$prog"
! e2e_as_user test -w "$prog" || e2e_fail "the catalog directory stayed writable for the program"
e2e_keys "$wid" alt+d s
box=$(e2e_wait_window 'Bemerkungen speichern')
e2e_shot remarks-save-error.png
e2e_keys "$box" Return
e2e_wait_window_gone 'Bemerkungen speichern'
xdotool getwindowname "$wid" | grep -q 'Übungs-CD' || e2e_fail "the medium was left after the failed save"
chmod u+w "$prog"
e2e_keys "$wid" alt+d s
e2e_wait_for 10 sh -c "! xdotool getwindowname $wid | grep -q 'Übungs-CD'" ||
    e2e_fail "the overview did not return once the directory was writable"
stop
"$prog/volutrak-cli" -C "$prog" remarks "Übungs-CD" |
    grep -qF 'Zweite Zeile und ergänzt' || e2e_fail "the remark added after the failure was lost"
