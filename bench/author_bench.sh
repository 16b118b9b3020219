#!/usr/bin/env bash
# What `mpeg-corvane-cli author` adds to the encodes it runs. Not a test: run it by hand after a
# Release build, on an idle machine. Needs ffmpeg and vcdimager.
#
# Usage: bench/author_bench.sh [vcd|svcd [SECONDS [BUILD_DIR]]]   (defaults: vcd, 60 s a clip, build)
#        CORVANE_CLI=PATH bench/author_bench.sh ...              measures another build of the command line
#
# Makes three clips of SECONDS each (a 4:3 test picture at 29.97 fps, 16:9 bars at 25 fps, a
# Mandelbrot zoom at 25 fps) and a disc that the plan fills, then measures in one run, in turn:
#   (a) author --target vcd|svcd: plan, encode with re-planning, vcdimager, check;
#   (b) the plain way: fit --ffmpeg with the same options, sh on its script, then vcdimager by hand
#       with the arguments author gives it.
# Prints both times, the ratio a/b against its aim (at most 1.03), and how many encodes (a) ran (a
# last file encoded again counts: it is work (b) does not do).
set -u

repo=$(cd "$(dirname "$0")/.." && pwd)
target=${1:-vcd}
seconds=${2:-60}
build=${3:-$repo/build}
# shellcheck source=require_built.sh
source "$repo/bench/require_built.sh"
cli=${CORVANE_CLI:-$build/bin/mpeg-corvane-cli}
readonly kAim=1.03

case $target in
vcd) vcd_type=vcd2 mb_per_minute=10.6 ;; # 1150 + 224 kbps, as 2324-byte sectors of 2352
svcd) vcd_type=svcd mb_per_minute=20.8 ;;
*)
    echo "usage: $0 [vcd|svcd [SECONDS [BUILD_DIR]]]" >&2
    exit 2
    ;;
esac
[[ $seconds =~ ^[1-9][0-9]*$ ]] || {
    echo "usage: $0 [vcd|svcd [SECONDS [BUILD_DIR]]]" >&2
    exit 2
}
require_built "$build" "$cli"
for tool in ffmpeg vcdimager; do
    command -v "$tool" >/dev/null || {
        echo "error: $tool is needed" >&2
        exit 1
    }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-author-bench.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

clip() { # file, video source, sine frequency
    ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i "$2" -f lavfi -i "sine=frequency=$3:sample_rate=44100" \
        -t "$seconds" -c:v libx264 -preset ultrafast -y "file:$1" || exit 1
}
clip test43.mkv "testsrc2=size=640x480:rate=30000/1001" 330
clip bars169.mkv "smptehdbars=size=640x360:rate=25" 550
clip mandelbrot.mkv "mandelbrot=size=640x480:rate=25" 440
clips=("$work/test43.mkv" "$work/bars169.mkv" "$work/mandelbrot.mkv")
# A disc about as large as the three at the standard's rates: the plan's rate lands near them.
media=$(awk -v s="$seconds" -v m="$mb_per_minute" 'BEGIN { printf "%.0f", 3 * s / 60 * m + 1 }')
options=(--target "$target" --media-size "$media")
cat "${clips[@]}" >/dev/null

now_ns() { date +%s%N; }

way_a() {
    mkdir -p a
    "$cli" author "${options[@]}" --out a -- "${clips[@]}" >a.out 2>a.err
}

way_b() {
    mkdir -p b
    "$cli" fit --ffmpeg "${options[@]}" --out-dir "$work/b" -- "${clips[@]}" >b.sh 2>b.err &&
        sh b.sh 2>>b.err &&
        (cd b && vcdimager -t "$vcd_type" --iso-volume-label=DISC --info-album-id=DISC -c disc.cue -b disc.bin \
            -- "$work"/b/*.mpg >vcdimager.log 2>&1)
}

timed() { # way: prints its seconds
    local start
    start=$(now_ns)
    "$1" || {
        echo "error: $1 failed: $(cat "${1#way_}.err" 2>/dev/null)" >&2
        exit 1
    }
    awk -v ns="$(($(now_ns) - start))" 'BEGIN { printf "%.2f", ns / 1e9 }'
}

a=$(timed way_a) || exit 1
b=$(timed way_b) || exit 1
encodes=$(grep -c '^encoding ' a.err)

echo "$target, 3 clips of $seconds s on a $media MB disc"
printf '(a) author:                          %8.2f s (%d encodes for 3 files)\n' "$a" "$encodes"
printf '(b) fit --ffmpeg, sh, vcdimager:     %8.2f s\n' "$b"
sed -n 's/^fill: /    (a) fills /p' a.out
awk -v a="$a" -v b="$b" -v aim="$kAim" 'BEGIN {
    printf "a/b = %.3f (aim at most %.2f: %s)\n", a / b, aim, (a / b <= aim ? "met" : "MISSED")
}'
