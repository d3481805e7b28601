#!/usr/bin/env bash
# The setup program from the distribution directory, driven from the keyboard: the install
# dialog with the default directory and a new group, "Ja" in the completion dialog. The files
# are installed in C:\VOLUTRAK, the group and its item are in the desktop menu, and the
# installed catalog program starts and adds a medium.
. "$(dirname "$0")/lib.sh"

medium="$E2E_WORK/medium"
mkdir -p "$medium/DOS"
printf 'hello\n' >"$medium/README.TXT"
printf '1234567' >"$medium/DOS/EDIT.COM"
export VOLUTRAK_DRIVES="E=$medium"

e2e_start_x
disk="$E2E_WORK/DISK"
cp -rp "$VOLUTRAK_BIN_DIR/DISK" "$disk"
# The shipped settings with drive E: as the default drive of the catalog program.
sed -i 's/^DRIVE=.*/DRIVE=E/' "$disk/VOLUTRAK.INI"
target="$XDG_DATA_HOME/volutrak/drive_c/VOLUTRAK"

env -u QT_QPA_PLATFORM "$disk/install" >>"$E2E_WORK/program.log" 2>&1 &
E2E_PROGRAM_PID=$!
E2E_PIDS+=($!)

dialog=$(e2e_wait_window '^V&T Volutrak: Installation \.\.\.$')
sleep 1
e2e_shot setup_install_dialog.png
xwd -id "$dialog" -silent | xwdtopnm 2>/dev/null | pnmtopng >"$E2E_SHOTS/setup_install_dialog_window.png" 2>/dev/null || true
# Enter does not install; the button's mnemonic does.
e2e_keys "$dialog" Return
sleep 0.5
[ ! -e "$target" ] || e2e_fail "Enter started the installation"
e2e_keys "$dialog" alt+i

ready=$(e2e_wait_window '^Installation$' 60)
sleep 1
e2e_shot setup_install_ready.png
e2e_keys "$ready" Return
e2e_wait_program_exit 30 || e2e_fail "the setup program ended with status $?"

for f in VOLUTRAK.EXE VOLUTRAK.HLP VOLUTRAK.INI LIESMICH.TXT; do
    cmp -s "$disk/$f" "$target/$f" || e2e_fail "$f was not installed"
done
cmp -s "$disk/CTL3D.DLL" "$XDG_DATA_HOME/volutrak/drive_c/WINDOWS/SYSTEM/CTL3DV2.DLL" ||
    e2e_fail "CTL3DV2.DLL was not expanded into the system directory"
[ -x "$target/VOLUTRAK.EXE" ] || e2e_fail "the installed program is not executable"

entry="$XDG_DATA_HOME/applications/volutrak-volutrak-1.desktop"
[ -f "$entry" ] || e2e_fail "no desktop entry for the program item"
grep -qx 'Name=V&T Volutrak' "$entry" || e2e_fail "desktop entry without the item's title"
grep -q '^Exec=".*/drive_c/VOLUTRAK/VOLUTRAK.EXE"$' "$entry" || e2e_fail "desktop entry runs $(grep Exec "$entry")"
for f in "$entry" "$XDG_DATA_HOME/desktop-directories/volutrak-volutrak.directory"; do
    desktop-file-validate "$f" || e2e_fail "$f is not valid"
done
grep -q '<Filename>volutrak-volutrak-1.desktop</Filename>' \
    "$XDG_CONFIG_HOME/menus/applications-merged/volutrak-volutrak.menu" ||
    e2e_fail "the merged menu does not list the item"
# A menu reader of the freedesktop menu standard (python3-xdg's parser over a main menu that
# takes the default directories and merge files) shows the group with the program's item.
mkdir -p "$E2E_WORK/xdg/menus"
cat >"$E2E_WORK/xdg/menus/applications.menu" <<'MENU'
<!DOCTYPE Menu PUBLIC "-//freedesktop//DTD Menu 1.0//EN"
 "http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd">
<Menu>
  <Name>Applications</Name>
  <DefaultAppDirs/>
  <DefaultDirectoryDirs/>
  <DefaultMergeDirs/>
</Menu>
MENU
shown=$(XDG_CONFIG_DIRS="$E2E_WORK/xdg" XDG_DATA_DIRS=/usr/share env -u XDG_MENU_PREFIX \
    /usr/bin/python3 - <<'PY'
import xdg.Menu
for menu in xdg.Menu.parse().Submenus:
    for entry in menu.MenuEntries:
        print(menu.getName(), entry.DesktopEntry.getName(), sep="\t")
PY
)
[ "$shown" = "$(printf 'Volutrak\tV&T Volutrak')" ] || e2e_fail "the desktop menu shows: $shown"
grep -q 'VOLUTRAK.GRP' "$XDG_DATA_HOME/volutrak/drive_c/WINDOWS/PROGMAN.INI" ||
    e2e_fail "PROGMAN.INI does not list the group"

# The installed catalog program runs, started without a shell from its own directory.
main=$(e2e_wait_window '^V&T Volutrak$' 30)
pid=$(xdotool getwindowpid "$main")
E2E_PIDS+=("$pid")
[ "$(readlink "/proc/$pid/cwd")" = "$target" ] || e2e_fail "the program runs in $(readlink "/proc/$pid/cwd")"
e2e_shot setup_install_started.png
e2e_keys "$main" alt+d h
add=$(e2e_wait_window '^Datenträger hinzufügen$')
e2e_keys "$add" ctrl+a BackSpace
e2e_type "$add" 'Installiert'
e2e_keys "$add" Tab Tab Return
e2e_wait_for 30 test -f "$target/CD000001.DAT" || e2e_fail "the installed program added no medium"
e2e_wait_window_gone '^Verzeichnisse einlesen$' 30
e2e_close_program "$main" "$pid"
"$VOLUTRAK_BIN_DIR/VOLUTRAK/volutrak-cli" -C "$target" tree Installiert | grep -qi 'dos.edit.com' ||
    e2e_fail "the medium in the installed catalog lacks its files"
