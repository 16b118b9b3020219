# Sourced by the end-to-end scripts that drive the real program under a private desktop. The caller sets
# `script` (its name, for messages) and `artifacts` (a folder for a failure's screenshot), then calls
# prepare_program PATH/TO/mpeg-corvane. Sets `work`, `app` (the program's folder), `data` and `app_pid`.
# shellcheck shell=bash

readonly kTwipsPerPixel=15
readonly kTitle="MPEG Corvane"
# A second run with the shipped defaults and the balloon tips off: no greeting, no tip window.
readonly kDefaults=$'[HEAD]\r\nMSize=702\r\nAudioBit=224\r\nFormat=0\r\nByte=0\r\nMPEG=0\r\nToolTip=1\r\nUserConst=1\r\nLanguage=Japanese\r\n'

work=""
app=""
data=""
xvfb_pid=""
wm_pid=""
app_pid=""
main=""
menu_h=0
step="start"

# shellcheck source=../support/private_desktop.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/private_desktop.sh"

log() { echo "$script: $*"; }

cleanup() {
    stop_process "$app_pid"
    stop_process "$wm_pid"
    stop_process "$xvfb_pid"
    [ -n "$work" ] && rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
    echo "FAIL ($step): $*" >&2
    if [ -n "${DISPLAY:-}" ] && [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
        local shot="$artifacts/$script-failure-$$.png"
        if command -v import >/dev/null && timeout 10 import -window root "$shot" 2>/dev/null; then
            echo "screenshot of the screen: $shot" >&2
        fi
        echo "windows on the screen:" >&2
        timeout 5 wmctrl -lG >&2 2>/dev/null
    fi
    if [ -n "$work" ]; then
        echo "--- program output ---" >&2
        cat "$work/app.log" >&2 2>/dev/null
        for f in "$data"/*; do
            [ -f "$f" ] && [ "$(stat -c %s "$f")" -lt 100000 ] || continue
            echo "--- $f ---" >&2
            cat -A "$f" >&2
        done
    fi
    exit 1
}

# wait_for SECONDS DESCRIPTION COMMAND...: polls COMMAND every 50 ms until it succeeds.
wait_for() {
    local seconds=$1 what=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            fail "timed out after ${seconds}s waiting for $what"
        fi
        sleep 0.05
    done
}

# prepare_program PATH: a fresh copy of the build output (the program keeps its files beside itself) and
# a private desktop.
prepare_program() {
    local binary=$1 tool
    for tool in Xvfb openbox xdotool wmctrl xprop xwininfo; do
        command -v "$tool" >/dev/null || fail "$tool is not installed (tools/setup.sh installs it)"
    done
    [ -x "$binary" ] || fail "no executable at $binary"
    work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-$script.XXXXXX") || fail "cannot make a temporary folder"
    app="$work/app"
    data="$app/data"
    mkdir -p "$app"
    cp -a "$(dirname "$binary")/." "$app/" || fail "cannot copy the build output"
    rm -rf "$data"
    start_private_desktop "$work" || fail "no private desktop"
    log "X server on $DISPLAY"
}

# fresh_data: the data folder of a second run, without any saved work.
fresh_data() {
    rm -rf "$data"
    mkdir -p "$data"
    printf '%s' "$kDefaults" >"$data/default.ini"
}

app_alive() { kill -0 "$app_pid" 2>/dev/null; }
is_viewable() { timeout 2 xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
gone() { ! is_viewable "$1"; }
found_main() {
    app_alive || fail "the program ended early"
    main=$(timeout 2 xdotool search --onlyvisible --pid "$app_pid" --name "^$kTitle" 2>/dev/null | head -n1)
    [ -n "$main" ]
}

# start_program [VAR=VALUE...]: starts the program with the signals at their defaults (a script's
# background job would otherwise start with SIGINT ignored) and waits for its main window.
start_program() {
    env --default-signal=INT,HUP,TERM "$@" "$app/mpeg-corvane" </dev/null >>"$work/app.log" 2>&1 &
    app_pid=$!
    main=""
    wait_for 20 "the main window" found_main
    local win_h
    win_h=$(timeout 2 xwininfo -id "$main" | awk '/^  Height:/ {print $2}')
    menu_h=$((win_h - (6180 + 90) / kTwipsPerPixel))
}

# click_at LEFT TOP: a click at a place of the client area in twips (below the menu bar).
click_at() {
    timeout 5 xdotool mousemove --window "$main" $(($1 / kTwipsPerPixel)) $((menu_h + $2 / kTwipsPerPixel)) click 1 ||
        fail "cannot click at $1,$2 twips"
}

# focus_main: gives the main window the keyboard, and waits until it has it.
has_keyboard() { [ "$(timeout 2 xdotool getwindowfocus 2>/dev/null)" = "$main" ]; }
focus_main() {
    has_keyboard && return 0
    timeout 5 xdotool windowactivate --sync "$main" >/dev/null 2>&1
    wait_for 10 "the keyboard on the main window (a box of the program open?)" has_keyboard
}

# caught_up: returns once the program has handled all the input it was sent, and the window manager all
# the program asked of it before. The X server hands both over in order, so the About box that Alt+V
# opens (バージョン(&V) in the menu bar: every run here is in Japanese) shows that everything before it
# was done; Esc closes it again. The plan, the window and the files stay as they were.
about_open() {
    app_alive || fail "the program ended"
    about=$(timeout 2 xdotool search --all --onlyvisible --pid "$app_pid" --name "^$kTitle Version" 2>/dev/null | head -n1)
    [ -n "$about" ]
}
caught_up() {
    local about=""
    focus_main
    timeout 5 xdotool key --clearmodifiers alt+v || fail "cannot press Alt+V"
    wait_for 10 "the About box (the program did not take its input)" about_open
    timeout 5 xdotool windowactivate --sync "$about" >/dev/null 2>&1
    timeout 5 xdotool key --clearmodifiers Escape || fail "cannot press Esc in the About box"
    wait_for 10 "the About box to close" gone "$about"
}

# type_length TEXT: replaces the text of the first row's length box "LengthS(0)" (in the rows frame at
# 30,1515; the box at 4050,396 inside it, 780 x 312 twips), and waits until the program took every key.
type_length() {
    focus_main
    click_at $((30 + 4050 + 390)) $((1515 + 396 + 156))
    timeout 5 xdotool key --clearmodifiers ctrl+a || fail "cannot select the box's text"
    timeout 10 xdotool type --delay 30 "$1" || fail "cannot type into the length box"
    caught_up
}

# frame_place: "LEFT TOP" of the main window's outer frame, in pixels.
frame_place() {
    timeout 2 xwininfo -id "$main" | awk '
        /Absolute upper-left X:/ {ax=$4} /Absolute upper-left Y:/ {ay=$4}
        /Relative upper-left X:/ {rx=$4} /Relative upper-left Y:/ {ry=$4}
        END {print ax - rx, ay - ry}'
}

# head_value KEY: the value of KEY in [HEAD] of default.ini.
head_value() {
    tr -d '\r' <"$data/default.ini" |
        awk -F= -v key="$1" '/^\[/ {s=$0; next} s=="[HEAD]" && $1==key {print substr($0, length(key) + 2); exit}'
}

# expect_place LEFT TOP: default.ini holds that frame place, in twips.
expect_place() {
    local top left
    top=$(head_value Top)
    left=$(head_value Left)
    [ "$top" = "$(($2 * kTwipsPerPixel))" ] && [ "$left" = "$(($1 * kTwipsPerPixel))" ] ||
        fail "default.ini holds Top=$top Left=$left, expected the frame's place $1,$2 px in twips"
}

# expect_last_work: worksave.dat holds the one track of 3600 s typed, on the default 702 MB VideoCD.
expect_last_work() {
    local save="$data/worksave.dat"
    [ -f "$save" ] || fail "no data/worksave.dat"
    grep -qx $'TITLE=LastWork\r' "$save" || fail "worksave.dat is not titled LastWork"
    grep -qx $'0=0,1593,0,224,3600,0\r' "$save" || fail "worksave.dat lacks the track typed (0=0,1593,0,224,3600,0)"
}

# wait_for_end: waits for the program's end (at most 15 s) and sets `exit_status`.
exit_status=""
wait_for_end() {
    local deadline=$((SECONDS + 15))
    while app_alive; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the program did not end"
        sleep 0.05
    done
    wait "$app_pid"
    exit_status=$?
    app_pid=""
}
