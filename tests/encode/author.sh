#!/usr/bin/env bash
# author from media files to a VideoCD image, with the real ffmpeg and vcdimager, on two short clips
# (one of them hard to encode) for a small disc:
#   a run that fits   exit 0, the image within the disc and the sectors reported the image's, one
#                     track per file, the second file encoded at the rate re-planned after the first,
#                     no partial file left, a log per file kept, plain lines only on stderr;
#   on a terminal     live lines of the file and the set, none wider than the terminal;
#   an existing image is not replaced without --force (exit 1), and is with it;
#   a missing tool    exit 1, named with its Debian package;
#   a failing tool    exit 1, its last lines shown, its log kept, no output left behind;
#   SIGTERM during an encode  ffmpeg ended with it, its partial file removed, exit 143;
#   resumed           a run stopped while its second file is encoded, then run again: the first file
#                     kept (not encoded again), the same rates and image sectors as a run never stopped,
#                     and a changed source encoded again.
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
    grep -q "^image made: disc.bin and disc.cue, $real sectors$" fits.err || fail "fits: no step line of the image"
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
# Without a terminal the steps are plain lines: no carriage return, no escape sequence.
! grep -q $'[\r\x1b]' fits.err || fail "fits: live progress without a terminal: $(cat -A fits.err)"

# On a terminal of 40 columns (a pseudo-terminal of script's, when util-linux has it): the live lines of
# the file and of the set are drawn, each within 39 columns so that none wraps.
if command -v script >/dev/null; then
    mkdir -p tty
    TERM=xterm script -qec "stty cols 40; '$cli' author --target vcd --media-size 5 --out tty -- calm.mkv hard.mkv >tty.out" \
        /dev/null >tty.raw 2>&1 </dev/null
    rc=$?
    [ "$rc" -eq 0 ] || fail "terminal: exit $rc: $(cat -A tty.raw)"
    live=$(sed $'s/\x1b\\[[0-9]*[AJK]/\\n/g; s/\r/\\n/g' tty.raw | grep -E '^([0-9]+/2 |set [0-9]/2 done)')
    grep -q '^2/2 hard.mkv  ' <<<"$live" && grep -q '^set 1/2 done  ' <<<"$live" ||
        fail "terminal: no live lines: $(cat -A tty.raw)"
    long=$(awk 'length($0) > 39' <<<"$live")
    [ -z "$long" ] || fail "terminal: live lines wider than the terminal: $long"
else
    echo "script is not installed: the terminal run is skipped"
fi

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

# Stopped once the first file is renamed and the second is being encoded, then the same command again.
clip second.mkv testsrc2 20
resume() { # output folder
    "$cli" author --target vcd --media-size 6 --out "$1" -- calm.mkv second.mkv >"$1.out" 2>"$1.err"
}
mkdir -p whole resumed
resume whole || fail "uninterrupted: exit $?: $(cat whole.err)"
# Started here, not through the function, so that the signal reaches the program itself.
"$cli" author --target vcd --media-size 6 --out resumed -- calm.mkv second.mkv >resumed.out 2>resumed.err &
pid=$!
for _ in $(seq 400); do
    [ -f resumed/calm.mpg ] && [ -n "$(find resumed -name '.partial-second.mpg')" ] && break
    sleep 0.02
done
kill -TERM "$pid"
wait "$pid"
rc=$?
[ "$rc" -eq 143 ] && [ -f resumed/calm.mpg ] && [ ! -f resumed/second.mpg ] ||
    fail "resume: not stopped during the second file: exit $rc, $(ls -A resumed), $(cat resumed.err)"
grep -q "calm.mpg" resumed/.corvane-author || fail "resume: the first file is not listed as finished"
before=$(stat -c '%Y %s' resumed/calm.mpg resumed/calm.mpg.log)
sleep 1 # a file written again would get a later modification time
resume resumed
rc=$?
[ "$rc" -eq 0 ] || fail "resume: exit $rc: $(cat resumed.err)"
[ "$before" = "$(stat -c '%Y %s' resumed/calm.mpg resumed/calm.mpg.log)" ] &&
    grep -q "^kept calm.mpg from the last run" resumed.err || fail "resume: the first file was encoded again: $(cat resumed.err)"
rates() { cut -f1,2 "$1.out" | grep '\.mpg'; grep '^image:' "$1.out"; }
[ -n "$(rates whole)" ] && [ "$(rates whole)" = "$(rates resumed)" ] ||
    fail "resume: rates or image differ from a run never stopped: $(cat whole.out) / $(cat resumed.out)"
# The same command once more: every file kept, the image made again (with --force, as it exists).
resume resumed && fail "resume: the existing image was replaced without --force"
touch calm.mkv
"$cli" author --target vcd --media-size 6 --out resumed --force -- calm.mkv second.mkv >again.out 2>again.err
rc=$?
[ "$rc" -eq 0 ] && grep -q "^calm.mpg: its source changed since the last run: encoded again" again.err &&
    grep -q "^kept second.mpg from the last run" again.err ||
    fail "changed source: exit $rc, $(cat again.err)"

[ "$failures" -eq 0 ] && echo "author: all checks passed"
exit "$failures"
