#!/usr/bin/env bash
# The display lost during a drop of real media files, dragged over XDND from another program onto the
# second row's size box of the real window, with the first row typed: the last work saved at the exit
# holds every track the drop measured.
#   at the drop's report box: the typed track and one track for each of the three files;
#   while the second file is measured: the typed track, the first file's, and the second file's if
#   its answer came in before the program noticed the loss.
# The files are measured by the real command-line helper. For the second case it runs behind a
# stand-in that asks it for the first file alone and for the others only once the display is gone.
#
# Usage: interrupted_drop.sh PATH/TO/mpeg-corvane PATH/TO/drag-source [FOLDER_FOR_FAILURE_ARTIFACTS]
set -u

app_binary=${1:?usage: interrupted_drop.sh PATH/TO/mpeg-corvane PATH/TO/drag-source [ARTIFACTS]}
drag_source=${2:?usage: interrupted_drop.sh PATH/TO/mpeg-corvane PATH/TO/drag-source [ARTIFACTS]}
artifacts=${3:-${TMPDIR:-/tmp}}
script=interrupted_drop

# shellcheck source=real_window.sh
source "$(dirname "$0")/real_window.sh"

source_pid=""
trap 'stop_process "$source_pid"; cleanup' EXIT

command -v ffmpeg >/dev/null || fail "ffmpeg is not installed (tools/setup.sh installs it)"
[ -x "$drag_source" ] || fail "no drag source at $drag_source"
prepare_program "$app_binary"
[ -x "$app/mpeg-corvane-cli" ] || fail "the build output has no mpeg-corvane-cli"

# Three MPEG-1 files of 3, 5 and 2 seconds, and their lengths as the helper gives them.
step="media files"
media="$work/media"
mkdir -p "$media"
files=()
for pair in one:3 two:5 three:2; do
    name=${pair%:*}
    ffmpeg -nostdin -loglevel error -f lavfi -i "testsrc=duration=${pair#*:}:size=176x144:rate=25" \
        -c:v mpeg1video -b:v 200k -f mpeg "$media/$name.mpg" || fail "ffmpeg cannot make $name.mpg"
    files+=("$media/$name.mpg")
done
lengths=()
while IFS=$'\t' read -r _ answer; do
    lengths+=("${answer%%,*}")
done < <("$app/mpeg-corvane-cli" probe "${files[@]}")
if [ "${#lengths[@]}" -ne 3 ] || [ "${lengths[0]}" = 0 ]; then
    fail "the helper cannot measure the files: ${lengths[*]}"
fi
log "the helper measures the files as ${lengths[*]} s"

# The second row's size box "InfoLabel(1)": in the rows frame at 30,1515, at 5175,795 inside it,
# 855 x 264 twips.
readonly kDropLeft=$((30 + 5175 + 427))
readonly kDropTop=$((1515 + 795 + 132))

# The main window's caption while it measures file K of 3 (K a pattern: [1-3] for any).
measuring() {
    app_alive || fail "the program ended early"
    timeout 2 xdotool getwindowname "$main" 2>/dev/null | grep -q "^$kTitle \[$1/3\] "
}

source_window=""
found_source() {
    kill -0 "$source_pid" 2>/dev/null || fail "the drag source ended early"
    source_window=$(timeout 2 xdotool search --onlyvisible --pid "$source_pid" --name '^Drag source$' 2>/dev/null |
        head -n1)
    [ -n "$source_window" ]
}
source_said() { grep -q "$1" "$work/source.log"; }

# drag_files: drags the three files from the drag source onto the second row's size box, lets go once
# the box has taken the drag (let go before its answer, the drag would be cancelled), and waits for the
# window to start measuring them.
drag_files() {
    "$drag_source" "${files[@]}" </dev/null >"$work/source.log" 2>&1 &
    source_pid=$!
    wait_for 20 "the drag source's window" found_source
    timeout 5 xdotool mousemove --window "$source_window" 40 40 mousedown 1 mousemove_relative 10 10 ||
        fail "cannot start the drag"
    timeout 5 xdotool mousemove --window "$main" $((kDropLeft / kTwipsPerPixel)) \
        $((menu_h + kDropTop / kTwipsPerPixel)) || fail "cannot drag onto the size box"
    wait_for 10 "the size box to take the drag" source_said '^action copy '
    timeout 5 xdotool mouseup 1 || fail "cannot let go of the files"
    wait_for 10 "the drop" source_said '^dropped copy$'
    # The window fetches the files from the source after the drop: the source stays until it has them.
    wait_for 20 "the window to measure the files" measuring '[1-3]'
    stop_process "$source_pid"
    source_pid=""
}

# The drop's report: a box captioned as the program, while the main window still shows the last file.
found_report() {
    app_alive || fail "the program ended early"
    local w
    for w in $(timeout 2 xdotool search --onlyvisible --pid "$app_pid" --name "^$kTitle\$" 2>/dev/null); do
        [ "$w" != "$main" ] && return 0
    done
    return 1
}

# lose_display [COMMAND...]: kills the X server, runs COMMAND, and waits for the program's end.
lose_display() {
    kill -KILL "$xvfb_pid"
    "$@"
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
    wait_for_end
    [ "$exit_status" -ne 0 ] || fail "the program did not notice that its display went away"
    stop_process "$wm_pid"
    wm_pid=""
}

# expect_tracks LENGTH...: worksave.dat holds exactly these tracks, from track 1 on, and their number.
expect_tracks() {
    local save="$data/worksave.dat" i=0 length
    [ -f "$save" ] || fail "no data/worksave.dat"
    for length; do
        grep -qE "^$i=[^,]*,[^,]*,[^,]*,[^,]*,$length,0"$'\r$' "$save" ||
            fail "worksave.dat lacks track $((i + 1)) of $length s"
        i=$((i + 1))
    done
    grep -qx "Number=$i"$'\r' "$save" || fail "worksave.dat does not count $i tracks"
}

step="display lost at the report"
fresh_data
start_program
type_length 3600
drag_files
wait_for 30 "the drop's report" found_report
lose_display
expect_tracks 3600 "${lengths[@]}"
log "display lost at the report: the typed track and the three measured ones were saved"

step="display lost while measuring"
# A new X server; the former one's display number must not be read as the new one's.
rm -f "$work/display"
start_private_desktop "$work" || fail "no private desktop"
# The stand-in for the helper: the first file at once, the others once the gate is open (or after a
# minute, should the test have ended without opening it).
mv "$app/mpeg-corvane-cli" "$app/mpeg-corvane-cli.real"
cat >"$app/mpeg-corvane-cli" <<EOF
#!/bin/sh
real="$app/mpeg-corvane-cli.real"
[ "\$1" = probe ] || exec "\$real" "\$@"
shift
options=""
while [ \$# -gt 0 ] && [ "\$1" != -- ]; do options="\$options \$1"; shift; done
shift
first=\$1
shift
"\$real" probe \$options -- "\$first"
: >"$work/holding"
tries=0
until [ -e "$work/gate" ] || [ \$tries -ge 1200 ]; do sleep 0.05; tries=\$((tries + 1)); done
exec "\$real" probe \$options -- "\$@"
EOF
chmod +x "$app/mpeg-corvane-cli"
fresh_data
start_program
type_length 3600
drag_files
holding() { [ -e "$work/holding" ]; }
wait_for 20 "the first file measured" holding
wait_for 10 "the window to measure the second file" measuring 2
open_gate() { : >"$work/gate"; }
lose_display open_gate
# The window notices the loss the next time it looks at its display: mostly once the second file's
# answer is stored, or before it asked for that answer, if the loss came that early.
if grep -q '^2=' "$data/worksave.dat" 2>/dev/null; then
    expect_tracks 3600 "${lengths[0]}" "${lengths[1]}"
    log "display lost while measuring: the typed track and the two files measured by the exit were saved"
else
    expect_tracks 3600 "${lengths[0]}"
    log "display lost while measuring: the typed track and the first file's were saved"
fi

log "passed"
exit 0
