# Installs the build into a scratch prefix and checks the installed tree.
set -euo pipefail
: "${VOLUTRAK_BIN_DIR:?}" "${INSTALL_WORK:?}"
rm -rf "$INSTALL_WORK"
mkdir -p "$INSTALL_WORK"
prefix=$INSTALL_WORK/prefix
export XDG_DATA_HOME=$INSTALL_WORK/data XDG_CONFIG_HOME=$INSTALL_WORK/config
export XDG_RUNTIME_DIR=$INSTALL_WORK/runtime
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
failures=0
fail() {
    echo "install_tree: $*" >&2
    failures=$((failures + 1))
}

cmake --install "$VOLUTRAK_BIN_DIR" --prefix "$prefix" >"$INSTALL_WORK/install.log"

expected="bin/volutrak-cli libexec/volutrak/VOLUTRAK libexec/volutrak/VOLUTRAK.HLP
  share/applications/volutrak.desktop share/metainfo/volutrak.metainfo.xml
  share/man/man1/volutrak.1 share/man/man1/volutrak-cli.1
  share/bash-completion/completions/volutrak-cli"
for size in 16 22 24 32 48 64 128 256; do
    expected="$expected share/icons/hicolor/${size}x$size/apps/volutrak.png"
done
for file in $expected; do
    [ -f "$prefix/$file" ] || fail "missing $file"
done
for file in bin/volutrak-cli libexec/volutrak/VOLUTRAK; do
    [ -x "$prefix/$file" ] || fail "$file is not executable"
done
# Nothing is installed that the list does not name.
actual=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' $expected bin/volutrak | sort)
[ "$actual" = "$wanted" ] || fail "installed files differ from the list:
$(diff <(echo "$wanted") <(echo "$actual") || true)"
[ "$(readlink "$prefix/bin/volutrak")" = ../libexec/volutrak/VOLUTRAK ] ||
    fail "bin/volutrak is not the relative link to the program"

# Each picture has the size its folder names.
for size in 16 22 24 32 48 64 128 256; do
    png=$prefix/share/icons/hicolor/${size}x$size/apps/volutrak.png
    dims=$(file -b "$png" | grep -o '[0-9]* x [0-9]*' || true)
    [ "$dims" = "$size x $size" ] || fail "volutrak.png of ${size}x$size is $dims"
done

# The desktop entry is valid. Debian 12's validator predates the key SingleMainWindow of the
# Desktop Entry format 1.5; that complaint alone is allowed.
desktop=$prefix/share/applications/volutrak.desktop
complaints=$(desktop-file-validate "$desktop" 2>&1 | grep -v 'key "SingleMainWindow"' || true)
[ -z "$complaints" ] || fail "desktop-file-validate: $complaints"
for line in 'Categories=Utility;Archiving;' 'SingleMainWindow=true' 'StartupWMClass=Volutrak' \
    'Exec=volutrak' 'Icon=volutrak'; do
    grep -qxF "$line" "$desktop" || fail "the desktop entry lacks $line"
done

# The metainfo has no errors (the plain component id is only a warning).
appstream=$(appstreamcli validate --no-net --no-color "$prefix/share/metainfo/volutrak.metainfo.xml" 2>&1 || true)
if grep -q '^E:' <<<"$appstream"; then fail "appstreamcli validate: $appstream"; fi
grep -q '<screenshot type="default">' "$prefix/share/metainfo/volutrak.metainfo.xml" ||
    fail "the metainfo has no screenshot"

# The man pages render without a warning and name their program.
for page in volutrak volutrak-cli; do
    file=$prefix/share/man/man1/$page.1
    text=$(MANWIDTH=80 man --warnings -l "$file" 2>"$INSTALL_WORK/man-$page.err") || fail "man -l $page.1 failed"
    [ ! -s "$INSTALL_WORK/man-$page.err" ] || fail "man -l $page.1: $(cat "$INSTALL_WORK/man-$page.err")"
    grep -q "^ *$page" <<<"$text" || fail "the man page $page.1 does not name $page"
done

# Both programs answer --help and --version on standard output with status 0, the window
# program without a display.
for program in volutrak volutrak-cli; do
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/$program" --version) ||
        fail "$program --version ended with $?"
    [[ $out =~ ^(VOLUTRAK|volutrak-cli)\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$program --version printed: $out"
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/$program" --help) ||
        fail "$program --help ended with $?"
    grep -q '^Aufruf: ' <<<"$out" || fail "$program --help printed: $out"
done

# The completion offers the commands, a command's options and the medium names of the
# catalog that -C names.
medium=$INSTALL_WORK/medium catalog=$INSTALL_WORK/catalog
mkdir -p "$medium/sub" "$catalog"
: >"$medium/sub/file.txt"
export VOLUTRAK_DRIVES="E=$medium"
"$prefix/bin/volutrak-cli" -C "$catalog" add E: 'Fotos 2024' >/dev/null
"$prefix/bin/volutrak-cli" -C "$catalog" add E: 'Fotoalben' >/dev/null
# shellcheck source=/dev/null
source "$prefix/share/bash-completion/completions/volutrak-cli"
complete_line() { # the words of a command line; the last one is being completed
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _volutrak_cli
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}
cli=$prefix/bin/volutrak-cli
check_completion() {
    local want=$1
    shift
    local got
    got=$(complete_line "$@")
    [ "$got" = "$want" ] || fail "completion of '$*': '$got', expected '$want'"
}
check_completion 'add drives export help list remark remarks remove rename search set stats tree update ' "$cli" ''
check_completion '--descriptions --drive --help ' "$cli" update --
check_completion 'remark remarks remove rename ' "$cli" -C "$catalog" re
check_completion 'Fotos\ 2024 ' "$cli" --catalog "$catalog" rename 'Fotos '
check_completion 'csv html ' "$cli" export x --format ''
check_completion '--both --case --count --dirs --files --glob --help --json --lower --media --quiet --remarks --word ' "$cli" search x --
check_completion '--descriptions --help --remark ' "$cli" add --
check_completion 'Fotoalben Fotos\ 2024 ' "$cli" -C "$catalog" tree Fot
check_completion 'Fotos\ 2024 ' "$cli" -C "$catalog" search x --media 'Fotos '
check_completion 'Fotoalben,Fotos\ 2024 ' "$cli" -C "$catalog" search x --media Fotoalben,Fotos
check_completion 'yes ' "$cli" add E: x --descriptions y
check_completion 'E: ' "$cli" add E
check_completion ' ' "$cli" -C "$catalog" add E: Fot
check_completion ' ' "$cli" -C "$catalog" rename 'Fotos 2024' Fot
check_completion ' ' "$cli" -C "$catalog" search Fot
check_completion 'Fotoalben Fotos\ 2024 ' "$cli" -C "$catalog" stats Fot

[ "$failures" -eq 0 ] || { echo "install_tree: $failures failures" >&2; exit 1; }
echo "install_tree: the installed tree is complete and valid"
