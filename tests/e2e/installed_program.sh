#!/usr/bin/env bash
# The installed program as a user meets it: installed into a prefix the user cannot write,
# started through its desktop entry, it works on the catalog in C:\VOLUTRAK that volutrak-cli
# without -C filled, and its help names that directory; nothing is written into the prefix.
# The last run's read-only tree must be removable for lib.sh.
chmod -R u+w "${E2E_WORK:?}/prefix" 2>/dev/null || true
. "$(dirname "$0")/lib.sh"

prefix="$E2E_WORK/prefix"
cmake --install "$VOLUTRAK_BIN_DIR" --prefix "$prefix" >"$E2E_WORK/install.log" ||
    e2e_fail "cmake --install failed"
chmod -R a-w "$prefix"
medium="$E2E_WORK/medium"
mkdir -p "$medium/Fotos" "$E2E_WORK/home" "$E2E_WORK/user-runtime"
echo x >"$medium/Fotos/strand.jpg"
export VOLUTRAK_DRIVES="E=$medium"
if [ "$(id -u)" = 0 ]; then
    chown -R 65534:65534 "$E2E_WORK/home" "$E2E_WORK/user-runtime" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
    chmod 700 "$E2E_WORK/user-runtime"
    chmod o+x "$E2E_WORK"
fi
e2e_as_user true || e2e_fail "the program cannot be run as an ordinary user here"
catalog="$XDG_DATA_HOME/volutrak/drive_c/VOLUTRAK"

e2e_as_user "$prefix/bin/volutrak-cli" add E: "Urlaub 2024" >/dev/null || e2e_fail "volutrak-cli add failed"
[ -f "$catalog/CD000001.DAT" ] || e2e_fail "volutrak-cli did not write into C:\\VOLUTRAK"
touch "$E2E_WORK/before-start"

e2e_start_x
# The desktop's launcher runs the entry's Exec line, found on the PATH.
e2e_as_user env -u QT_QPA_PLATFORM PATH="$prefix/bin:$PATH" \
    gio launch "$prefix/share/applications/volutrak.desktop" >>"$E2E_WORK/program.log" 2>&1 ||
    e2e_fail "gio could not launch the desktop entry"
wid=$(e2e_wait_window '^V&T Volutrak')
class=$(xprop -id "$wid" WM_CLASS | sed 's/.*, "\(.*\)"$/\1/')
grep -qx "StartupWMClass=$class" "$prefix/share/applications/volutrak.desktop" ||
    e2e_fail "the window's class $class is not the entry's StartupWMClass"
e2e_wait_for 10 test -e "$catalog/VOLUTRAK.LCK" || e2e_fail "no instance lock in C:\\VOLUTRAK"

# The medium volutrak-cli added is the overview's only item: "Inhalt" opens it.
e2e_keys "$wid" Down alt+d i
e2e_wait_window 'Urlaub 2024' >/dev/null

# The help's topic on the program's files names the catalog directory in use.
e2e_keys "$wid" F1
help=$(e2e_wait_window 'Hilfe$')
e2e_click "$help" 200 200
e2e_keys "$help" ctrl+a ctrl+c
expected="zur Zeit C:\\VOLUTRAK\\ ($catalog"
e2e_wait_for 10 sh -c "xclip -o -selection clipboard | grep -qF '$expected'" ||
    e2e_fail "the help does not name the catalog directory: $(e2e_clipboard | grep -F 'zur Zeit' || true)"
e2e_shot installed_program.png
e2e_keys "$help" Escape alt+F4
e2e_keys "$wid" alt+F4
e2e_wait_window_gone '^V&T Volutrak'
e2e_wait_for 20 sh -c "! test -e '$catalog/VOLUTRAK.LCK'" || e2e_fail "the instance lock was left behind"

[ -f "$catalog/VOLUTRAK.INI" ] || e2e_fail "the settings were not kept in C:\\VOLUTRAK"
written=$(find "$prefix" -newer "$E2E_WORK/before-start")
[ -z "$written" ] || e2e_fail "the program wrote into the installed tree: $written"
echo "installed_program: ok"
