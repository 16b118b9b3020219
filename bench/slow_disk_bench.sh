#!/usr/bin/env bash
# The probe on a disk whose reads stop answering and on a slow disk. Not a test: run it by hand as
# root after a Release build with the tests (the disks are FUSE file systems served by
# BUILD_DIR/tests/media/corvane_slow_disk).
#
# Usage: bench/slow_disk_bench.sh [BUILD_DIR [SECONDS [MBITS]]]     (defaults: build, 240, 15)
#        CORVANE_CLI=PATH bench/slow_disk_bench.sh ...   measures another mpeg-corvane-cli
#
# (1) A read that blocks for 30 s, then fails: `probe` of a WAV, an MPEG-2 video stream whose reads
#     stop answering halfway, and the WAV again. Prints when each answer came and when the command
#     ended (the file's time limit is 10 s).
# (2) A joined recording: two MPEG-2 video streams of SECONDS each at MBITS Mbit/s (2 x 240 s at
#     15 Mbit/s: about 900 MB) joined as one file, the second's time codes starting at 02:00:00:00,
#     read at 30 MB/s (a USB 2 disk). The time codes alone would tell 7440 s for 480 s.
# (3) The same bytes with time codes that run on (the second starting where the first ends): its
#     length comes from the time codes.
# The streams are made with ffmpeg (low-complexity pictures at a constant high rate, quick to make) in
# a temporary folder that is removed at the end.
set -u

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build}
# shellcheck source=require_built.sh
source "$repo/bench/require_built.sh"
seconds=${2:-240}
mbits=${3:-15}
readonly kUsbBytesPerSecond=30000000 kStallSeconds=30
cli=${CORVANE_CLI:-$build/bin/mpeg-corvane-cli}
disk_tool=$build/tests/media/corvane_slow_disk

[[ $seconds =~ ^[1-9][0-9]*$ && $mbits =~ ^[1-9][0-9]*$ ]] || {
    echo "usage: $0 [BUILD_DIR [SECONDS [MBITS]]]" >&2
    exit 2
}
require_built "$build" "$cli" "$disk_tool"
[ "$(id -u)" -eq 0 ] || {
    echo "error: mounting the slow disks takes root" >&2
    exit 1
}
command -v ffmpeg >/dev/null || {
    echo "error: ffmpeg is missing (sudo apt-get install ffmpeg)" >&2
    exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-slow-disk.XXXXXX") || exit 1
servers=()
stop_disks() {
    local pid
    for pid in "${servers[@]}"; do
        kill -TERM "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    servers=()
    umount -l "$work"/disk* 2>/dev/null
}
trap 'stop_disks; rm -rf "$work"' EXIT

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# The disks' input: a FIFO this script holds open, so that a disk ends on SIGTERM or with the script.
mkfifo "$work/input" || exit 1
exec {hold}<>"$work/input"

# serve SOURCE FOLDER BYTES_PER_SECOND [STALL_FROM [LIFETIME]]: mounts the slow disk, which ends after
# LIFETIME seconds when given, and waits until it is ready.
serve() {
    mkdir -p "$2"
    ${5:+timeout -s TERM "$5"} "$disk_tool" "$1" "$2" "$3" ${4:+"$4"} <"$work/input" >"$2.ready" &
    servers+=($!)
    for _ in $(seq 100); do
        grep -q ready "$2.ready" 2>/dev/null && return 0
        sleep 0.1
    done
    echo "error: the slow disk in $2 did not start" >&2
    exit 1
}

# probe_timed FILE...: the probe's answers, each with the time it came, and the time it ended.
probe_timed() {
    local start line
    start=$(now_ms)
    "$cli" probe "$@" | while IFS= read -r line; do
        printf '  %6d ms  %s\n' $(($(now_ms) - start)) "$line"
    done
    printf '  %6d ms  ended\n' $(($(now_ms) - start))
}

# make_stream OUT SECONDS TIMECODE
make_stream() {
    ffmpeg -v error -y -f lavfi -i "testsrc2=size=352x288:rate=25" -t "$2" -c:v mpeg2video -g 12 -bf 2 \
        -b:v "${mbits}M" -minrate "${mbits}M" -maxrate "${mbits}M" -bufsize 2M -gop_timecode "$3" \
        -f mpeg2video "$1" || exit 1
}

echo "== (1) a read that blocks for $kStallSeconds s"
ffmpeg -v error -y -f lavfi -i "sine=frequency=440:sample_rate=8000" -t 3 "$work/sound.wav" || exit 1
make_stream "$work/stalled.m2v" 20 00:00:00:00
serve "$work/stalled.m2v" "$work/disk1" 0 $(($(stat -c %s "$work/stalled.m2v") / 2)) "$kStallSeconds"
probe_timed "$work/sound.wav" "$work/disk1/stalled.m2v" "$work/sound.wav"
stop_disks

echo "== making 2 x $seconds s at $mbits Mbit/s"
start=$(now_ms)
make_stream "$work/first.m2v" "$seconds" 00:00:00:00
make_stream "$work/jumped.m2v" "$seconds" 02:00:00:00
make_stream "$work/followed.m2v" "$seconds" "$(printf '%02d:%02d:%02d:00' $((seconds / 3600)) $((seconds / 60 % 60)) $((seconds % 60)))"
cat "$work/first.m2v" "$work/jumped.m2v" >"$work/joined.m2v" && rm "$work/jumped.m2v"
cat "$work/first.m2v" "$work/followed.m2v" >"$work/continuous.m2v" && rm "$work/first.m2v" "$work/followed.m2v"
echo "  made in $(($(now_ms) - start)) ms: $(($(stat -c %s "$work/joined.m2v") / 1000000)) MB each"

for name in joined continuous; do
    if [ "$name" = joined ]; then
        echo "== (2) joined, the second's time codes from 02:00:00:00, at 30 MB/s: $((2 * seconds)) s"
    else
        echo "== (3) the same with time codes that run on, at 30 MB/s: $((2 * seconds)) s"
    fi
    serve "$work/$name.m2v" "$work/disk-$name" "$kUsbBytesPerSecond"
    probe_timed "$work/disk-$name/$name.m2v"
    stop_disks
done
