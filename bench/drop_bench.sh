#!/usr/bin/env bash
# Speed of a drop of media files on the window. Not a test: run it by hand after a Release build.
#
# Usage: bench/drop_bench.sh [RUNS [BUILD_DIR]]     (default: 5 runs, BUILD_DIR=build)
#
# Makes 70 small media files with ffmpeg (MPEG-1 program streams, MP4, MKV, WAV and MP3 of 2 to 30
# seconds), then, under a private Xvfb with openbox, drops all 70 on the first row of the real window
# (corvane_bench_drop), which measures them through mpeg-corvane-cli beside it as the program does,
# and times each drop until its report against one call of `mpeg-corvane-cli probe` with the same 70
# files, in the same run. Goals: the whole drop at most 4 times the one call, and the drop less its
# per-file refreshes and repaints at most 1.5 times.
set -u

repo=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
build=${2:-$repo/build}
# shellcheck source=require_built.sh
source "$repo/bench/require_built.sh"
readonly kFiles=70

[[ $runs =~ ^[1-9][0-9]*$ ]] || {
    echo "usage: $0 [RUNS [BUILD_DIR]]" >&2
    exit 2
}
require_built "$build" "$build/bin/mpeg-corvane-cli" "$build/bench/corvane_bench_drop"
# shellcheck source=../tests/support/private_desktop.sh
source "$repo/tests/support/private_desktop.sh"
require_tools ffmpeg Xvfb openbox wmctrl

work=""
xvfb_pid=""
wm_pid=""
cleanup() {
    stop_process "$wm_pid"
    stop_process "$xvfb_pid"
    [ -n "$work" ] && rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-drop.XXXXXX") || exit 1
mkdir -p "$work/app/data" "$work/media"
cp -a "$build/bin/." "$work/app/"
rm -rf "$work/app/data"
mkdir -p "$work/app/data"
# The defaults of an earlier run: no first-run greeting.
printf '%s\r\n' '[HEAD]' 'MSize=4482' 'AudioBit=224' 'Format=0' 'Byte=0' 'MPEG=0' 'ToolTip=0' 'UserConst=1' \
    'Language=Japanese' >"$work/app/data/default.ini"

echo "making $kFiles media files..." >&2
video=(-f lavfi -i "testsrc=size=320x240:rate=25")
sound=(-f lavfi -i "sine=frequency=440:sample_rate=44100")
files=()
for ((i = 0; i < kFiles; i++)); do
    seconds=$((2 + i % 29))
    base=$work/media/file$(printf '%02d' "$i")
    case $((i % 5)) in
    0) out=$base.mpg args=("${video[@]}" "${sound[@]}" -c:v mpeg1video -b:v 500k -c:a mp2 -f vob) ;;
    1) out=$base.mp4 args=("${video[@]}" "${sound[@]}" -c:v libx264 -preset ultrafast -c:a aac) ;;
    2) out=$base.mkv args=("${video[@]}" "${sound[@]}" -c:v libx264 -preset ultrafast -c:a libvorbis) ;;
    3) out=$base.wav args=("${sound[@]}") ;;
    4) out=$base.mp3 args=("${sound[@]}" -c:a libmp3lame) ;;
    esac
    ffmpeg -v error -nostdin -y "${args[@]}" -t "$seconds" "$out" || {
        echo "error: ffmpeg could not make $out" >&2
        exit 1
    }
    files+=("$out")
done

start_private_desktop "$work" || exit 1
"$build/bench/corvane_bench_drop" "$work/app" "$runs" "${files[@]}"
