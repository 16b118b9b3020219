#!/usr/bin/env bash
# Every way the real program ends saves the plan typed, as closing its window does:
#   SIGTERM, SIGHUP and SIGINT: the last work and Top/Left are saved, then the program ends by the signal;
#   a signal while a box is open (the input box of a save, the Custom Settings dialog): the box is
#   rejected, nothing of it is saved, and the shutdown follows;
#   the desktop session's end through a session manager (XSMP): the save request saves without ending
#   the program, and its "die" ends it;
#   the display connection lost (the X server killed): the last work and the place are saved.
#
# Usage: endings.sh PATH/TO/mpeg-corvane PATH/TO/session-manager [FOLDER_FOR_FAILURE_ARTIFACTS]
set -u

app_binary=${1:?usage: endings.sh PATH/TO/mpeg-corvane PATH/TO/session-manager [ARTIFACTS]}
session_manager=${2:?usage: endings.sh PATH/TO/mpeg-corvane PATH/TO/session-manager [ARTIFACTS]}
artifacts=${3:-${TMPDIR:-/tmp}}
script=endings

# shellcheck source=real_window.sh
source "$(dirname "$0")/real_window.sh"

sm_pid=""
stop_session_manager() {
    exec 7>&- 2>/dev/null
    stop_process "$sm_pid"
    sm_pid=""
}
trap 'stop_session_manager; cleanup' EXIT

prepare_program "$app_binary"

now_ms() { date +%s%3N; }

# A plan typed, its place noted, then SIG: the program saves and ends by that signal.
for signal in TERM HUP INT; do
    step="SIG$signal"
    fresh_data
    start_program
    type_length 3600
    read -r left top < <(frame_place)
    kill -s "$signal" "$app_pid"
    wait_for_end
    [ "$exit_status" -eq $((128 + $(kill -l "$signal"))) ] ||
        fail "the program ended with status $exit_status, not by SIG$signal"
    expect_last_work
    expect_place "$left" "$top"
    log "SIG$signal: saved the plan and Top/Left, then ended by the signal"
done

# A signal while a box is open. The save button of column 1 (at 1013,5625 twips, 330 x 264) asks for a
# title in the input box "IndexName"; Alt+M opens the Custom Settings dialog from the menu.
found_box() { timeout 2 xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
for box in "IndexName" "Custom Settings"; do
    step="SIGTERM with $box open"
    fresh_data
    start_program
    type_length 3600
    read -r left top < <(frame_place)
    if [ "$box" = IndexName ]; then
        click_at $((675 + 338 + 165)) $((5625 + 132))
    else
        timeout 5 xdotool key --clearmodifiers alt+m || fail "cannot open the menu command"
    fi
    wait_for 10 "the box $box" found_box "^$box\$"
    timeout 5 xdotool type --delay 30 "Typed" # into the input box's field; nothing in the dialog
    cp "$data/default.ini" "$work/before.ini"
    started=$(now_ms)
    kill -TERM "$app_pid"
    wait_for_end
    log "SIGTERM with $box open: ended $(($(now_ms) - started)) ms after the signal"
    [ "$exit_status" -eq 143 ] || fail "the program ended with status $exit_status, not by SIGTERM"
    [ ! -e "$data/work1.dat" ] || fail "the rejected input box saved work1.dat"
    grep -q '^MSize=702' "$data/default.ini" || fail "the rejected dialog changed default.ini"
    expect_last_work
    expect_place "$left" "$top"
done

# The session's end. The manager prints its address, then one line per client event.
step="session manager"
fresh_data
mkfifo "$work/sm-in"
"$session_manager" <"$work/sm-in" >"$work/sm.log" 2>&1 &
sm_pid=$!
exec 7>"$work/sm-in"
sm_said() { grep -qx "$1" "$work/sm.log"; }
sm_address() { grep -q '^SESSION_MANAGER=' "$work/sm.log"; }
wait_for 10 "the session manager's address" sm_address
address=$(sed -n 's/^SESSION_MANAGER=//p' "$work/sm.log")
start_program SESSION_MANAGER="$address"
wait_for 10 "the program to join the session" sm_said registered
type_length 3600
read -r left top < <(frame_place)
echo save >&7
wait_for 10 "the program's answer to the save request" sm_said "save-done 1"
app_alive || fail "the program ended at the save request"
expect_last_work
expect_place "$left" "$top"
title=$(timeout 2 xdotool getwindowname "$main")
[ "$title" = "$kTitle" ] || fail "after the save the caption is '$title', not '$kTitle'"
log "session: the save request saved the plan and Top/Left; the program goes on"
rm "$data/worksave.dat"
echo die >&7
wait_for_end
[ "$exit_status" -eq 0 ] || fail "the program ended with status $exit_status at the session's end"
expect_last_work
log "session: the program saved again and ended at the manager's die"
echo quit >&7
stop_session_manager

# The display lost: Qt ends the program with exit(1); what was typed is saved.
step="display lost"
fresh_data
start_program
type_length 3600
read -r left top < <(frame_place)
kill -KILL "$xvfb_pid"
xvfb_pid=""
wait_for_end
[ "$exit_status" -ne 0 ] || fail "the program did not notice that its display went away"
expect_last_work
expect_place "$left" "$top"
log "display lost: saved the plan and Top/Left before the program ended (status $exit_status)"

log "passed"
exit 0
