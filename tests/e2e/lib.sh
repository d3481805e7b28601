# Shared steps of the end-to-end scenarios: a real X server with a window manager, the
# program started in a scratch program directory, keys, clicks and the clipboard.
# A scenario script sources this file, calls e2e_start_x and drives the program.
# CTest passes VOLUTRAK_BIN_DIR (the build directory) and E2E_WORK (a scratch directory).
set -euo pipefail

: "${VOLUTRAK_BIN_DIR:?VOLUTRAK_BIN_DIR must name the build directory}"
: "${E2E_WORK:?E2E_WORK must name a scratch directory}"

rm -rf "$E2E_WORK"
mkdir -p "$E2E_WORK"
# Each scenario has a drive C: and settings of its own.
export XDG_DATA_HOME="$E2E_WORK/data" XDG_CONFIG_HOME="$E2E_WORK/config"
export XDG_RUNTIME_DIR="$E2E_WORK/runtime"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
E2E_SHOTS="$VOLUTRAK_BIN_DIR/tests/e2e/screenshots"
mkdir -p "$E2E_SHOTS"

E2E_PIDS=()
E2E_PROGRAM_PID=""
E2E_WM_PID=""

e2e_cleanup() {
    local pid
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        pid=${E2E_PIDS[i]}
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
}
trap e2e_cleanup EXIT

e2e_fail() {
    echo "e2e: $*" >&2
    if [ -n "${E2E_WM_PID:-}" ] && ! kill -0 "$E2E_WM_PID" 2>/dev/null; then
        echo "e2e: the window manager is no longer running; its output:" >&2
        tail -n 20 "$E2E_WORK/openbox.log" >&2 || true
    fi
    [ -n "${DISPLAY:-}" ] && e2e_shot "failure-$(basename "$0" .sh).png" || true
    if [ -f "$E2E_WORK/program.log" ]; then
        echo "--- program output ---" >&2
        tail -n 40 "$E2E_WORK/program.log" >&2
    fi
    exit 1
}

# Waits until COMMAND succeeds, polling every 0.1 s for at most SECONDS.
e2e_wait_for() {
    local seconds=$1
    shift
    local tries=$((seconds * 10))
    while ! "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

# Succeeds when the window manager started last has announced itself on the root window
# (xprop succeeds whether the property is there or not).
e2e_wm_running() {
    [[ "$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null)" == *"window id"* ]] &&
        kill -0 "$E2E_WM_PID" 2>/dev/null
}

# Succeeds when that window manager is running or has given up.
e2e_wm_settled() {
    e2e_wm_running || ! kill -0 "$E2E_WM_PID" 2>/dev/null
}

e2e_start_x() {
    local fdfile="$E2E_WORK/display" attempt
    : >"$fdfile"
    # No reset when the last client goes: a reset drops the keyboard layout, and a client that
    # connects during one can be refused.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fdfile" \
        >"$E2E_WORK/xvfb.log" 2>&1 &
    E2E_PIDS+=($!)
    e2e_wait_for 20 test -s "$fdfile" || e2e_fail "the X server did not start"
    export DISPLAY=":$(head -n 1 "$fdfile")"
    # A German keyboard, as the program's users have: umlauts and ß are keys of their own, so
    # xdotool types them without remapping a spare key (a race that can garble a busy client).
    # Set before the window manager starts, so that it never meets a change of the keymap.
    e2e_wait_for 20 setxkbmap -layout de || e2e_fail "the German keyboard layout could not be set"
    # The window manager may fail to connect to a busy server; it gets three tries.
    for attempt in 1 2 3; do
        openbox --sm-disable >>"$E2E_WORK/openbox.log" 2>&1 &
        E2E_WM_PID=$!
        E2E_PIDS+=($!)
        e2e_wait_for 20 e2e_wm_settled || e2e_fail "the window manager did not start"
        e2e_wm_running && break
        [ "$attempt" -lt 3 ] ||
            e2e_fail "the window manager did not start: $(tail -n 5 "$E2E_WORK/openbox.log")"
    done
}

# Copies the built catalog program into DIR, which becomes its program directory
# (and so the catalog it works on).
e2e_make_program_dir() {
    mkdir -p "$1"
    cp -p "$VOLUTRAK_BIN_DIR"/VOLUTRAK/* "$1"/
}

# Runs COMMAND as an ordinary user (uid 65534) when the scenario runs as root, so that a
# read-only directory is read-only for the program (root writes anywhere); HOME and
# XDG_RUNTIME_DIR are $E2E_WORK/home and $E2E_WORK/user-runtime, which the scenario hands over.
e2e_as_user() {
    if [ "$(id -u)" = 0 ]; then
        setpriv --reuid=65534 --regid=65534 --clear-groups \
            env HOME="$E2E_WORK/home" XDG_RUNTIME_DIR="$E2E_WORK/user-runtime" "$@"
    else
        "$@"
    fi
}

# Starts DIR/VOLUTRAK on the X server, output into $E2E_WORK/program.log.
e2e_start_program() {
    local dir=$1
    shift
    env -u QT_QPA_PLATFORM "$dir/VOLUTRAK" "$@" >>"$E2E_WORK/program.log" 2>&1 &
    E2E_PROGRAM_PID=$!
    E2E_PIDS+=($!)
}

# What process PID (default: the program started last) is doing: its threads' states and where
# they wait, and the window the window manager holds active.
e2e_program_state() {
    ps -L -o tid=,stat=,wchan:32=,comm= -p "${1:-$E2E_PROGRAM_PID}" 2>&1 || true
    echo "active window: $(xdotool getactivewindow 2>&1 || true)"
}

# Waits until the program started last has ended (at most SECONDS, default 60) and
# returns its exit status.
e2e_wait_program_exit() {
    local seconds=${1:-60}
    e2e_wait_for "$seconds" sh -c "! kill -0 $E2E_PROGRAM_PID" ||
        e2e_fail "the program did not end; $(e2e_program_state)"
    local status=0
    wait "$E2E_PROGRAM_PID" || status=$?
    return "$status"
}

# Succeeds when process PID shows a modal window (a question or a message).
e2e_shows_modal() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
        [[ "$(xprop -id "$id" _NET_WM_STATE 2>/dev/null)" == *_NET_WM_STATE_MODAL* ]] && return 0
    done
    return 1
}

# Closes a program with Alt+F4 on its main window WID, as a person does, and waits for it to
# end: the program started last, whose exit status it returns, or process PID. On a busy X
# server the window manager can miss the keys; they are sent again while the window stays
# open without a question or message of the program.
e2e_close_program() {
    local wid=$1 pid=${2:-$E2E_PROGRAM_PID} round
    e2e_keys "$wid" alt+F4
    for round in 1 2 3; do
        e2e_wait_for 10 sh -c "! kill -0 $pid" && break
        xwininfo -id "$wid" 2>/dev/null | grep -q IsViewable || break
        e2e_shows_modal "$pid" && break
        echo "e2e: the window is still open 10 s after Alt+F4, which is sent again;" \
            "$(e2e_program_state "$pid")" >&2
        e2e_keys "$wid" alt+F4 || true
    done
    if [ -n "${2:-}" ]; then
        e2e_wait_for 30 sh -c "! kill -0 $pid" || e2e_fail "the program did not end; $(e2e_program_state "$pid")"
    else
        e2e_wait_program_exit
    fi
}

# Prints the id of the first visible window whose name matches TITLE_REGEX.
e2e_wait_window() {
    local regex=$1 seconds=${2:-60} id=""
    local tries=$((seconds * 10))
    while :; do
        id=$(xdotool search --onlyvisible --name "$regex" 2>/dev/null | head -n 1) || true
        [ -n "$id" ] && break
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || e2e_fail "no window named /$regex/ appeared"
        sleep 0.1
    done
    echo "$id"
}

# Prints the id of the first visible modal window (a message box or dialog shown with exec)
# whose name matches TITLE_REGEX; for telling a question from a window of the same name.
e2e_wait_modal() {
    local regex=$1 seconds=${2:-60} id=""
    local tries=$((seconds * 10))
    while :; do
        for id in $(xdotool search --onlyvisible --name "$regex" 2>/dev/null); do
            [[ "$(xprop -id "$id" _NET_WM_STATE 2>/dev/null)" == *_NET_WM_STATE_MODAL* ]] && break 2
        done
        id=""
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || e2e_fail "no modal window named /$regex/ appeared"
        sleep 0.1
    done
    echo "$id"
}

# Waits until the window manager has made WID the active window (within SECONDS), as it does
# when the program moves the focus to another of its windows.
e2e_wait_active() {
    local wid=$1 seconds=${2:-20}
    e2e_wait_for "$seconds" sh -c "[ \"\$(xdotool getactivewindow)\" = $wid ]" ||
        e2e_fail "window $wid did not become active (active: $(xdotool getactivewindow 2>&1))"
}

# Sends KEYS to WID until CHECK (a shell command) succeeds: for input whose effect depends on
# a state the program sets a little later (a command enabled by its state timer, a button
# enabled when a search has ended). Each round waits up to a second for CHECK, for at most
# SECONDS rounds. The keys must do no harm when repeated.
e2e_keys_until() {
    local seconds=$1 check=$2 wid=$3
    shift 3
    local rounds=$seconds
    while :; do
        e2e_keys "$wid" "$@"
        e2e_wait_for 1 sh -c "$check" && return 0
        rounds=$((rounds - 1))
        [ "$rounds" -gt 0 ] || return 1
    done
}

# Succeeds when no visible window matches TITLE_REGEX any more (within SECONDS).
e2e_wait_window_gone() {
    local regex=$1 seconds=${2:-60}
    e2e_wait_for "$seconds" sh -c "! xdotool search --onlyvisible --name '$regex'" ||
        e2e_fail "the window /$regex/ did not close"
}

e2e_focus() {
    xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1"
}

# Sends keys to WID as a person types them (XTEST, after focusing the window).
e2e_keys() {
    local wid=$1
    shift
    e2e_focus "$wid"
    xdotool key --clearmodifiers --delay 60 "$@"
}

e2e_type() {
    e2e_focus "$1"
    xdotool type --clearmodifiers --delay 40 -- "$2"
}

# Clicks button 1 at X, Y relative to WID.
e2e_click() {
    e2e_focus "$1"
    xdotool mousemove --window "$1" --sync "$2" "$3" click 1
}

e2e_clipboard() {
    xclip -o -selection clipboard
}

# Saves a picture of the whole screen under the build tree, for people to look at.
e2e_shot() {
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$E2E_SHOTS/$1" 2>/dev/null
}
