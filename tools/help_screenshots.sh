#!/usr/bin/env bash
# Takes the pictures of the main window that the help shows, one per language, on a private X server
# with openbox: the window on its first start, the sample opened from the greeting. Run it again when
# the window changes, and commit the pictures.
#
# Usage: tools/help_screenshots.sh [BUILD_DIR] [DISPLAY_NUMBER]
# Needs: Xvfb, openbox, xdotool, x11-utils (xwininfo), ImageMagick (import, convert).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
display=:${2:-97}
work=$(mktemp -d /tmp/corvane-shots-XXXXXX)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

# windows PID: the program's visible windows, the main window first.
windows() { xdotool search --onlyvisible --pid "$1" --name '^MPEG Corvane' 2>/dev/null || true; }
# wait_for_windows PID COUNT: until the program shows COUNT windows.
wait_for_windows() {
    for _ in $(seq 100); do
        [ "$(windows "$1" | wc -l)" -eq "$2" ] && return
        sleep 0.1
    done
    echo "the program does not show $2 windows" >&2
    exit 1
}

for language in ja en; do
    folder=$work/$language
    mkdir -p "$folder"
    cp "$build"/bin/{mpeg-corvane,mpeg-corvane-cli,language.ini,worksample.dat,MPEGCorvane.html} "$folder"/
    option=()
    [ "$language" = en ] && option=(--language English)
    xdotool mousemove 0 1023
    (cd "$folder" && exec ./mpeg-corvane "${option[@]}") >"$work/app-$language.log" 2>&1 &
    app=$!
    pids+=("$app")
    # The greeting: OK opens the sample; then the note about the Tutorial.
    wait_for_windows "$app" 2
    sleep 0.5
    xdotool key Return
    sleep 0.5
    wait_for_windows "$app" 2
    xdotool key Return
    wait_for_windows "$app" 1
    main=$(windows "$app" | head -n 1)
    sleep 1
    # The window with its frame, from the screen.
    read -r x y w h < <(xwininfo -id "$main" | awk -F: '/Absolute upper-left X/{x = $2 + 0} /Absolute upper-left Y/{y = $2 + 0}
                                                    /Width/{w = $2 + 0} /Height/{h = $2 + 0} END {print x, y, w, h}')
    read -r left right top bottom < <(xprop -id "$main" _NET_FRAME_EXTENTS | sed -E 's/.*= //; s/,//g')
    import -window root "$work/screen.png"
    convert "$work/screen.png" -crop "$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))" +repage \
        -strip -colors 32 "PNG8:$root/resources/MPEGCorvane-window-$language.png"
    echo "resources/MPEGCorvane-window-$language.png: $((w + left + right))x$((h + top + bottom))"
    kill "$app"
    wait "$app" 2>/dev/null || true
done
