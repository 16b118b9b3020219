#!/usr/bin/env bash
# The real window stays where it belongs and shows what it can:
#   without a saved place it opens centred as a whole, its frame included;
#   OnTop turned on and off (three times) keeps it above the others and then not, and never moves it; the
#   place saved at the close is where it stood;
#   a work file whose title line is 15 MiB of Japanese text loads: the caption shows its beginning, the
#   display connection survives, and the plan loaded is saved as the last work;
#   the "Saving Failed" box is wide enough for the window manager to show its caption whole.
#
# Usage: window_bounds.sh PATH/TO/mpeg-corvane [FOLDER_FOR_FAILURE_ARTIFACTS]
set -u

app_binary=${1:?usage: window_bounds.sh PATH/TO/mpeg-corvane [FOLDER_FOR_FAILURE_ARTIFACTS]}
artifacts=${2:-${TMPDIR:-/tmp}}
script=window_bounds

# shellcheck source=real_window.sh
source "$(dirname "$0")/real_window.sh"

# The private desktop's screen; Openbox (Debian 12, its default theme) needs this width to show the
# caption "MPEG Corvane" whole between its icon and its three buttons.
readonly kScreenWidth=1280 kScreenHeight=1024
readonly kCaptionWidth=220

prepare_program "$app_binary"

# "LEFT RIGHT TOP BOTTOM" of a window's frame.
frame_extents() {
    timeout 2 xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ','
}
# "WIDTH HEIGHT" of a window's client area.
client_size() {
    timeout 2 xwininfo -id "$1" | awk '/^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print w, h}'
}
# The main window is looked up afresh: a window system may give it a new identity on the way.
on_top() { found_main && timeout 2 xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
not_on_top() { found_main && ! timeout 2 xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }

step="centred"
fresh_data
start_program
read -r fl fr ft fb < <(frame_extents "$main")
read -r cw ch < <(client_size "$main")
read -r left top < <(frame_place)
want_left=$(((kScreenWidth - (cw + fl + fr)) / 2))
want_top=$(((kScreenHeight - (ch + ft + fb)) / 2))
[ "$left,$top" = "$want_left,$want_top" ] ||
    fail "the frame stands at $left,$top, not centred at $want_left,$want_top (frame $fl $fr $ft $fb)"
log "the window opens centred with its frame at $left,$top"

step="OnTop"
# The check box "ChkOnTop" at 6285,4425 twips, 948 x 300.
for round in 1 2 3; do
    click_at $((6285 + 150)) $((4425 + 150))
    wait_for 5 "the window above the others (round $round)" on_top
    caught_up
    [ "$(frame_place)" = "$left $top" ] || fail "OnTop on moved the frame to $(frame_place) (round $round)"
    click_at $((6285 + 150)) $((4425 + 150))
    wait_for 5 "the window no longer above the others (round $round)" not_on_top
    caught_up
    [ "$(frame_place)" = "$left $top" ] || fail "OnTop off moved the frame to $(frame_place) (round $round)"
done
timeout 5 wmctrl -i -c "$main" || fail "wmctrl could not ask the window to close"
wait_for_end
[ "$exit_status" -eq 0 ] || fail "the program ended with status $exit_status"
expect_place "$left" "$top"
log "OnTop on and off three times: the window stayed at $left,$top, and that place was saved"

step="a title of 15 MiB"
# An older-form work file in slot 0: its title line, then a plan of one track.
fresh_data
{
    head -c $((5 * 1024 * 1024)) /dev/zero | tr '\0' 'x' | sed 's/x/あ/g'
    printf '\r\n[HEAD]\r\n650,192,1,1,0\r\n[DATA]\r\n1,1500,1,128,200,0\r\n'
} >"$data/work0.dat"
log "work0.dat is $(stat -c %s "$data/work0.dat") bytes"
start_program
# The load button "CmdLoad(0)" at 675,5910 twips, 330 x 264.
click_at $((675 + 165)) $((5910 + 132))
loaded() {
    app_alive || fail "the program ended while it loaded the long title"
    local name
    name=$(timeout 5 xdotool getwindowname "$main" 2>/dev/null)
    [[ $name == "$kTitle  あああ"* ]]
}
wait_for 30 "the title in the caption" loaded
caption_length=$(timeout 5 xdotool getwindowname "$main" | tr -d "\n" | LC_ALL=C.UTF-8 wc -m)
[ "$caption_length" -le 4096 ] || fail "the caption holds $caption_length characters"
# The program still takes input and opens windows: its display connection survived the long caption.
caught_up
timeout 5 xdotool getwindowname "$main" >/dev/null || fail "the display connection is gone"
app_alive || fail "the program ended after the load"
timeout 5 wmctrl -i -c "$main" || fail "wmctrl could not ask the window to close"
wait_for_end
[ "$exit_status" -eq 0 ] || fail "the program ended with status $exit_status"
grep -qx $'MSize=650\r' "$data/worksave.dat" && grep -qx $'0=1,1500,1,128,200,0\r' "$data/worksave.dat" ||
    fail "the last work does not hold the plan loaded"
log "the 15 MiB title loaded; the caption showed $caption_length characters of it"

step="Saving Failed"
# Slot 1 cannot be written: its name is taken by a folder that is not empty (root cannot get round that
# either). The save asks for a title (or, where the folder counts as a work, whether to overwrite it);
# the save then fails.
fresh_data
mkdir -p "$data/work1.dat/keep"
start_program
click_at $((675 + 338 + 165)) $((5625 + 132))
dialog_titled() { # title: the id of a visible dialog of the program with that caption
    local w
    for w in $(timeout 2 xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
        [ "$w" != "$main" ] || continue
        [ "$(timeout 2 xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && echo "$w" && return 0
    done
    return 1
}
asked() { dialog_titled IndexName >/dev/null || dialog_titled "$kTitle" >/dev/null; }
wait_for 10 "the question of the save" asked
if question=$(dialog_titled IndexName); then
    timeout 5 xdotool windowactivate --sync "$question" >/dev/null 2>&1
    timeout 10 xdotool type --delay 30 "T" || fail "cannot type the title"
else
    question=$(dialog_titled "$kTitle")
fi
timeout 5 xdotool key --clearmodifiers Return || fail "cannot press Return"
# The question to overwrite bears the caption of the Saving Failed box: it must be gone first.
wait_for 10 "the question to close" gone "$question"
failed_box() {
    box=$(dialog_titled "$kTitle") || return 1
    timeout 2 xwininfo -id "$box" | grep -q 'IsViewable'
}
wait_for 10 "the Saving Failed box" failed_box
read -r bw bh < <(client_size "$box")
read -r bl br bt bb < <(frame_extents "$box")
[ "$bw" -ge "$kCaptionWidth" ] || fail "the Saving Failed box is $bw px wide: its caption is cut"
read -r bx by < <(timeout 2 xwininfo -id "$box" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}')
[ $((bx - bl)) -ge 0 ] && [ $((by - bt)) -ge 0 ] && [ $((bx + bw + br)) -le "$kScreenWidth" ] &&
    [ $((by + bh + bb)) -le "$kScreenHeight" ] || fail "the Saving Failed box does not fit the screen"
log "the Saving Failed box is $bw px wide, room for its whole caption"
timeout 5 xdotool windowactivate --sync "$box" >/dev/null 2>&1
timeout 5 xdotool key --clearmodifiers Return || fail "cannot press Return"
wait_for 10 "the Saving Failed box to close" eval '! failed_box'
timeout 5 wmctrl -i -c "$main" || fail "wmctrl could not ask the window to close"
wait_for_end

log "passed"
exit 0
