#!/usr/bin/env bash
# author from media files to a VideoCD image, with the real ffmpeg and vcdimager, on two short clips
# (one of them hard to encode) for a small disc:
#   a run that fits   exit 0, the image within the disc and the sectors reported the image's, one
#                     track per file, the second file encoded at the rate re-planned after the first,
#                     no partial file left, a log per file kept;
#   an existing image is not replaced without --force (exit 1), and is with it;
#   a missing tool    exit 1, named with its Debian package;
#   a failing tool    exit 1, its last lines shown, its log kept, no output left behind;
#   SIGTERM during an encode  ffmpeg ended with it, its partial file removed, exit 143.
# Usage: author.sh PATH/TO/mpeg-corvane-cli
# Exits 77 (skipped) when ffmpeg, ffprobe or vcdimager is not installed.
set -u
cli=$(realpath "$1")
for tool in ffmpeg ffprobe vcdimager; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d /tmp/corvane-author-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
cd "$work" || exit 1

clip() { # file, source, seconds
    ffmpeg -nostdin -hide_banner -loglevel error -threads 1 -f lavfi -i "$2=size=352x288:rate=25" \
        -f lavfi -i "sine=frequency=440:sample_rate=44100" -t "$3" -threads 1 -y "file:$1" ||
        { echo "FAIL: making $1"; exit 1; }
}
clip calm.mkv testsrc2 8
clip hard.mkv mandelbrot 6

disc_sectors=$((5 * 512)) # --media-size 5
run() { # output folder, extra options...
    local out=$1
    shift
    "$cli" author --target vcd --media-size 5 --out "$out" --title "Author test" "$@" -- calm.mkv hard.mkv \
        >"$out.out" 2>"$out.err"
}

mkdir -p fits
run fits
rc=$?
[ "$rc" -eq 0 ] || fail "fits: exit $rc: $(cat fits.err)"
if [ -f fits/disc.bin ]; then
    real=$(($(stat -c %s fits/disc.bin) / 2352))
    echo "fits: image $real sectors of $disc_sectors"
    [ "$real" -le "$disc_sectors" ] || fail "fits: the image has $real sectors, the disc $disc_sectors"
    grep -q "^image: $real sectors$" fits.out || fail "fits: the report is not the image's $real sectors: $(cat fits.out)"
    [ "$(grep -c TRACK fits/disc.cue)" = 3 ] || fail "fits: not one track per file and the data track"
else
    fail "fits: no image"
fi
for name in calm hard; do
    [ -s "fits/$name.mpg" ] && [ -s "fits/$name.mpg.log" ] || fail "fits: $name.mpg or its log is missing"
done
# The first file never lands exactly on its plan: the second is re-planned, and encoded at that rate
# (and again higher when the set leaves room: the report has the rate of its last encode).
replanned=$(sed -n 's/^re-planned: the files left get \([0-9]*\) kbps.*/\1/p' fits.err)
last=$(sed -n 's/^encoding 2\/2 hard\.mkv at \([0-9]*\) kbps.*/\1/p' fits.err | tail -n 1)
[ -n "$replanned" ] && grep -q "^encoding 2/2 hard\.mkv at $replanned kbps" fits.err &&
    grep -qP "^hard\.mpg\t$last\t" fits.out ||
    fail "fits: the second file is not encoded at a re-planned rate: $(cat fits.err fits.out)"
[ -z "$(find fits -name '.partial-*' -o -name '.authoring')" ] || fail "fits: partial files left: $(ls -A fits)"

run fits
rc=$?
[ "$rc" -eq 1 ] && grep -q "not replaced without --force" fits.err || fail "again: exit $rc, $(cat fits.err)"
run fits --force
rc=$?
[ "$rc" -eq 0 ] || fail "--force: exit $rc: $(cat fits.err)"

# Programs on a PATH of their own: ffmpeg and ffprobe, no vcdimager.
mkdir -p bin fake
ln -s "$(command -v ffmpeg)" bin/ffmpeg
ln -s "$(command -v ffprobe)" bin/ffprobe
mkdir -p missing
PATH="$work/bin" run missing
rc=$?
[ "$rc" -eq 1 ] && grep -q "vcdimager is not installed (Debian package: vcdimager)" missing.err ||
    fail "missing tool: exit $rc, $(cat missing.err)"

# An ffmpeg that fails after a message of its own.
printf '#!/bin/sh\necho "encoder exploded" >&2\nexit 1\n' >fake/ffmpeg
chmod +x fake/ffmpeg
mkdir -p broken
PATH="$work/fake:$PATH" run broken
rc=$?
[ "$rc" -eq 1 ] && grep -q "encoder exploded" broken.err || fail "failing tool: exit $rc, $(cat broken.err)"
grep -q "encoder exploded" broken/calm.mpg.log || fail "failing tool: its log is not kept"
[ -z "$(find broken -name '*.mpg')" ] || fail "failing tool: output left: $(ls -A broken)"

clip long.mkv testsrc2 60
mkdir -p stopped
"$cli" author --target vcd --media-size 20 --out stopped -- long.mkv >stopped.out 2>stopped.err &
pid=$!
for _ in $(seq 100); do
    [ -n "$(find stopped -name '.partial-*')" ] && break
    sleep 0.05
done
kill -TERM "$pid"
wait "$pid"
rc=$?
sleep 0.5 # an ffmpeg left running would go on writing
[ "$rc" -eq 143 ] && grep -q "stopped by signal 15" stopped.err || fail "signal: exit $rc, $(cat stopped.err)"
[ -z "$(find stopped -name '*.mpg' -o -name '.partial-*')" ] || fail "signal: output left: $(ls -A stopped)"

[ "$failures" -eq 0 ] && echo "author: all checks passed"
exit "$failures"
