#!/usr/bin/env bash
# author on every disc target with the real tools, on three short mixed clips: a 16:9 clip of noise at
# 25 fps that comes out over its plan, a 4:3 test picture at 29.97 fps, and still 16:9 bars at 25 fps
# that come out well under theirs.
#   SVCD, DVD-Video, hdd  exit 0; the image (hdd: the files) within the disc and filling 99 % of it;
#                         the report's image the real one; the files after the noise re-planned
#                         lower when it came out over its plan (it does on some), higher when under;
#   VideoCD --standard    every file at the standard's 1150 kbps, the image at least 99 % of what fit
#                         predicts for those rates, the rest reported free;
#   a disc too small      exit 3 before any encode;
#   the last file over    noise last at a plan with nothing to spare: the set comes out over, the last
#                         file is encoded again lower, and the run ends within the disc or says by how
#                         much it is over (exit 3).
# Usage: author_targets.sh PATH/TO/mpeg-corvane-cli
# Exits 77 (skipped) when ffmpeg, ffprobe, vcdimager, dvdauthor or genisoimage is not installed.
set -u
cli=$(realpath "$1")
for tool in ffmpeg ffprobe vcdimager dvdauthor genisoimage; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d /tmp/corvane-author-targets-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
cd "$work" || exit 1

clip() { # file, video source, seconds, sine frequency, sample rate
    ffmpeg -nostdin -hide_banner -loglevel error -threads 1 -f lavfi -i "$2" \
        -f lavfi -i "sine=frequency=$4:sample_rate=$5" -t "$3" -c:v libx264 -preset ultrafast -threads 1 \
        -y "file:$1" || { echo "FAIL: making $1"; exit 1; }
}
clip noise.mkv "color=gray:s=640x360:r=25,noise=alls=80:allf=t+u" 5 440 44100
clip test43.mkv "testsrc2=size=640x480:rate=30000/1001" 5 330 48000
clip bars.mkv "smptehdbars=size=640x360:rate=25" 4 550 44100
clips=(noise.mkv test43.mkv bars.mkv)

run() { # name, author's options...: the run's output in NAME/, NAME.out and NAME.err
    local name=$1
    shift
    "$cli" author --out "$name" "$@" -- "${clips[@]}" >"$name.out" 2>"$name.err"
}

# The real image's size in the report's unit: sectors of disc.bin or disc.iso, the files' bytes.
real_size() { # name, target
    case $2 in
    vcd | svcd) echo $(($(stat -c %s "$1/disc.bin") / 2352)) ;;
    dvd) echo $(($(stat -c %s "$1/disc.iso") / 2048)) ;;
    hdd) stat -c %s "$1"/*.mpg | awk '{ n += $1 } END { print n }' ;;
    esac
}

# cell FILE NAME N: the Nth column of the report's row of NAME.
cell() { awk -F'\t' -v name="$2" -v n="$3" '$1 == name { print $n }' "$1"; }

at_least() { awk -v a="$1" -v b="$2" -v share="$3" 'BEGIN { exit !(a >= share * b) }'; }

overshoots=""
# target, options: sizes that leave each encode a few seconds and the plan's rates below the caps.
for disc_case in "svcd --media-size 4" "dvd --media-size 12" "hdd --mode mpeg2 --media-size 6"; do
    read -r target options <<<"$disc_case"
    name=$target
    # shellcheck disable=SC2086
    run "$name" --target "$target" $options
    rc=$?
    [ "$rc" -eq 0 ] || { fail "$name: exit $rc: $(cat "$name.err")"; continue; }
    used=$(real_size "$name" "$target")
    disc=$(sed -n 's/^disc: \([0-9]*\) .*/\1/p' "$name.out")
    echo "$name: $used of $disc ($(sed -n 's/^fill: //p' "$name.out"))"
    grep -q "^$([ "$target" = hdd ] && echo files || echo image): $used " "$name.out" ||
        fail "$name: the report is not the real $used: $(cat "$name.out")"
    [ -n "$disc" ] && [ "$used" -le "$disc" ] || fail "$name: $used over the disc's $disc"
    at_least "$used" "$disc" 0.99 || fail "$name: $used fills less than 99 % of $disc: $(cat "$name.err")"
    # The files after the noise get the rate re-planned from what it really took: lower when it came
    # out over its plan, higher when under (either way when they round to the same hundredth).
    noise_rate=$(cell "$name.out" noise.mpg 2)
    next_rate=$(cell "$name.out" test43.mpg 2)
    direction=$(awk -v real="$(cell "$name.out" noise.mpg 4)" -v plan="$(cell "$name.out" noise.mpg 3)" \
        'BEGIN { print (real > plan ? "lower" : real < plan ? "higher" : "either") }')
    [ "$direction" = lower ] && overshoots="$overshoots $name"
    replanned=$(sed -n '0,/^re-planned/s/^re-planned: the files left get \([0-9]*\) kbps.*/\1/p' "$name.err")
    if [ -z "$next_rate" ] || [ "$next_rate" != "$replanned" ] || [ "$next_rate" -eq "$noise_rate" ] ||
        { [ "$direction" = lower ] && [ "$next_rate" -gt "$noise_rate" ]; } ||
        { [ "$direction" = higher ] && [ "$next_rate" -lt "$noise_rate" ]; }; then
        fail "$name: the file after the noise is not re-planned $direction: $(cat "$name.err" "$name.out")"
    fi
done

# MPEG-2 at these rates holds a rate on noise better on an SVCD's smaller picture: the noise comes out
# over its plan on the DVD-Video and the hard disk.
echo "the noise over its plan on:${overshoots:- none}"
[ -n "$overshoots" ] || fail "the noise came out over its plan on no target"

# VideoCD at the standard's rate: the disc is larger than the three clips at 1150 kbps.
run vcd --target vcd --standard --media-size 6
rc=$?
if [ "$rc" -eq 0 ]; then
    used=$(real_size vcd vcd)
    disc=$(sed -n 's/^disc: \([0-9]*\) .*/\1/p' vcd.out)
    standard=$("$cli" fit --json --target vcd --standard --media-size 6 -- "${clips[@]}" 2>/dev/null |
        sed -n 's/.*"ImageSectors": *\([0-9]*\).*/\1/p')
    echo "vcd --standard: $used of $disc, $standard at the standard's rate"
    [ -n "$standard" ] && [ "$standard" -lt "$disc" ] || fail "vcd: the standard's image is not below the disc"
    [ "$used" -le "$disc" ] || fail "vcd: $used over the disc's $disc"
    at_least "$used" "${standard:-0}" 0.99 || fail "vcd: $used is less than 99 % of the standard's $standard"
    grep -q "^free: $((disc - used)) sectors (--standard" vcd.out || fail "vcd: the free sectors: $(cat vcd.out)"
    for clip in noise test43 bars; do
        [ "$(cell vcd.out "$clip.mpg" 2)" = 1150 ] || fail "vcd: $clip.mpg not at 1150 kbps: $(cat vcd.out)"
    done
else
    fail "vcd: exit $rc: $(cat vcd.err)"
fi

run small --target svcd --media-size 1
rc=$?
[ "$rc" -eq 3 ] && grep -q "does not fit" small.err || fail "small disc: exit $rc: $(cat small.err)"
[ -z "$(find small -name '*.mpg' -o -name '.partial-*')" ] || fail "small disc: files encoded: $(ls -A small)"

# Noise last, at a low rate the encoder cannot hold, on a hard disk the plan fills: the set comes
# out over and the last file is encoded again lower. (With this ffmpeg and these clips it always
# does; another encoder may land within the disc and need other sizes.)
clips=(test43.mkv bars.mkv noise.mkv)
run retry --target hdd --mode mpeg2 --media-size 2.5
rc=$?
retried=$(sed -n 's/^the set is over by [0-9]* bytes: encoding the last file again at \([0-9]*\) kbps (attempt 1 of 2)$/\1/p' retry.err)
first=$(sed -n 's/^encoding 3\/3 noise.mkv at \([0-9]*\) kbps.*/\1/p' retry.err | head -n 1)
[ -n "$retried" ] && [ -n "$first" ] && [ "$retried" -lt "$first" ] ||
    fail "retry: the last file is not encoded again lower: $(cat retry.err)"
used=$(real_size retry hdd)
disc=$(sed -n 's/^disc: \([0-9]*\) .*/\1/p' retry.out)
echo "retry: exit $rc, $used of $disc"
case $rc in
0) [ "$used" -le "$disc" ] || fail "retry: exit 0 with $used over the disc's $disc" ;;
3) grep -q "over the medium by $((used - disc)) bytes" retry.err || fail "retry: exit 3 without by how much" ;;
*) fail "retry: exit $rc: $(cat retry.err)" ;;
esac

[ "$failures" -eq 0 ] && echo "author on every target: all checks passed"
exit "$failures"
