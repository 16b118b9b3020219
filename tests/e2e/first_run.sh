#!/usr/bin/env bash
# First run of the real window under its own X server and window manager:
#   the two greetings appear (Cancel on the first keeps the plan empty, OK on the second),
#   3600 typed into the first row's length box recalculates the plan,
#   a save button clicked with Shift held (xdotool keydown shift) saves slot 2K,
#   closing through the window manager saves the plan as the last work and the window's place.
#
# Usage: first_run.sh PATH/TO/mpeg-corvane [FOLDER_FOR_FAILURE_ARTIFACTS]
set -u

app_binary=${1:?usage: first_run.sh PATH/TO/mpeg-corvane [FOLDER_FOR_FAILURE_ARTIFACTS]}
artifacts=${2:-${TMPDIR:-/tmp}}

# The client area is as high as the lowest control (6180 twips) plus the 90-twip margin, and as wide
# as the rightmost one (7275 twips) plus the margin; the menu bar takes the rest of the window's height.
script=first_run
# shellcheck source=real_window.sh
source "$(dirname "$0")/real_window.sh"
readonly kClientWidth=$(((7275 + 90) / kTwipsPerPixel))
readonly kClientHeight=$(((6180 + 90) / kTwipsPerPixel))

step="X server and window manager"
prepare_program "$app_binary"
for f in mpeg-corvane language.ini worksample.dat; do
    [ -e "$app/$f" ] || fail "the build output has no $f"
done

step="start-up"
"$app/mpeg-corvane" </dev/null >"$work/app.log" 2>&1 &
app_pid=$!

# The program's visible top-level windows of one kind: NORMAL (the main window) or DIALOG.
windows_of_type() {
    local type=$1 w
    for w in $(timeout 2 xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
        local types
        types=$(timeout 2 xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null) || continue
        if [ "$type" = DIALOG ]; then
            [[ $types == *_NET_WM_WINDOW_TYPE_DIALOG* ]] && echo "$w"
        else
            [[ $types == *_NET_WM_WINDOW_TYPE_NORMAL* && $types != *_NET_WM_WINDOW_TYPE_DIALOG* ]] && echo "$w"
        fi
    done
}
# The main window by its type: the greetings bear the same title.
found_normal_window() {
    app_alive || fail "the program ended early"
    main=$(windows_of_type NORMAL | head -n1)
    [ -n "$main" ]
}
found_dialog() {
    app_alive || fail "the program ended early"
    dialog=$(windows_of_type DIALOG | head -n1)
    [ -n "$dialog" ]
}
title_is() { # window, expected title
    local title
    title=$(timeout 2 xdotool getwindowname "$1" 2>/dev/null)
    [ "$title" = "$2" ] || fail "window $1 is titled '$title', expected '$2'"
}
answer() { # window, key
    timeout 5 xdotool windowactivate --sync "$1" >/dev/null 2>&1 || fail "cannot activate window $1"
    timeout 5 xdotool key --clearmodifiers "$2" || fail "cannot press $2"
}

dialog=""
wait_for 20 "the first greeting" found_dialog
wait_for 5 "the main window, shown before the greetings" found_normal_window
title_is "$main" "$kTitle"
title_is "$dialog" "$kTitle"

step="first greeting"
first=$dialog
# Escape answers Cancel: the sample is not loaded and the plan stays empty.
answer "$first" Escape
wait_for 10 "the first greeting to close" gone "$first"

step="second greeting"
wait_for 10 "the second greeting" found_dialog
[ "$dialog" != "$first" ] || fail "the first greeting is still open"
title_is "$dialog" "$kTitle"
answer "$dialog" Return
wait_for 10 "the second greeting to close" gone "$dialog"
# The program takes input again (a box opened after the greetings would keep it from opening its About
# box), and no box stands open.
caught_up
[ -z "$(windows_of_type DIALOG)" ] || fail "another message box opened after the two greetings"

step="typing the length"
read -r win_w win_h < <(timeout 2 xwininfo -id "$main" | awk '/^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print w, h}')
menu_h=$((win_h - kClientHeight))
if [ "$win_w" != "$kClientWidth" ] || [ "$menu_h" -lt 10 ] || [ "$menu_h" -gt 80 ]; then
    fail "the main window is ${win_w}x${win_h}, not ${kClientWidth} wide and ${kClientHeight} high plus a menu bar"
fi
log "main window ${win_w}x${win_h}, menu bar ${menu_h}px"
type_length 3600

step="saving into slot 23 with Shift held"
# With Shift held the slot buttons show slots 20..29: the save button of column 3 saves slot 23.
# X11 reports a modifier's own press with the state before it; the window must still switch. The
# server hands the press to the window before the click that follows it.
save_x=$(((675 + 338 * 3 + 330 / 2) / kTwipsPerPixel))
save_y=$((menu_h + (5625 + 264 / 2) / kTwipsPerPixel))
timeout 5 xdotool keydown shift || fail "cannot hold Shift"
timeout 5 xdotool mousemove --window "$main" "$save_x" "$save_y" click 1 || fail "cannot click the save button"
found_input() { input=$(timeout 2 xdotool search --onlyvisible --name '^IndexName$' 2>/dev/null | head -n1); [ -n "$input" ]; }
input=""
wait_for 10 "the input box for the title" found_input
timeout 5 xdotool keyup shift || fail "cannot release Shift"
timeout 5 xdotool windowactivate --sync "$input" >/dev/null 2>&1
timeout 10 xdotool type --delay 40 "E2E" || fail "cannot type the title"
timeout 5 xdotool key --clearmodifiers Return || fail "cannot press Return in the input box"
slot="$data/work23.dat"
saved_slot() { [ -f "$slot" ]; }
wait_for 10 "work23.dat" saved_slot
grep -q $'^TITLE=E2E\r$' "$slot" || fail "work23.dat does not hold the title typed"
[ ! -e "$data/work3.dat" ] || fail "Shift did not switch the bank: work3.dat was written"

step="closing"
# The outer frame's place, which the program saves in twips as Top and Left.
read -r frame_left frame_top < <(frame_place)
timeout 5 wmctrl -i -c "$main" || fail "wmctrl could not ask the window to close"
exited() { ! kill -0 "$app_pid" 2>/dev/null; }
wait_for 15 "the program to exit after the close" exited
wait "$app_pid"
status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program exited with status $status"

step="saved files"
save="$data/worksave.dat"
ini="$data/default.ini"
[ -f "$save" ] || fail "no data/worksave.dat after closing"
[ -f "$ini" ] || fail "no data/default.ini after closing"
# The last work: one track of 3600 s on the default 702 MB VideoCD (VCD, audio 224 kbps)
# gets a video bitrate of 1593 kbps. Lines end in CR LF.
grep -qx $'TITLE=LastWork\r' "$save" || fail "worksave.dat is not titled LastWork"
grep -qx $'Number=1\r' "$save" || fail "worksave.dat does not hold exactly one track"
grep -qx $'0=0,1593,0,224,3600,0\r' "$save" || fail "worksave.dat lacks the track line 0=0,1593,0,224,3600,0"
data_lines=$(tr -d '\r' <"$save" | awk '/^\[/ {s=$0; next} s=="[DATA]" && /=/' | wc -l)
[ "$data_lines" -eq 1 ] || fail "worksave.dat has $data_lines track lines, expected 1"

top=$(head_value Top)
left=$(head_value Left)
[ -n "$top" ] || fail "default.ini has no Top= in [HEAD]"
[ -n "$left" ] || fail "default.ini has no Left= in [HEAD]"
expect_place "$frame_left" "$frame_top"

log "passed: worksave.dat holds the typed track, default.ini holds Top=$top and Left=$left"
exit 0
