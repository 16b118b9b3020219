#!/usr/bin/env bash
# What `mpeg-corvane-cli author` adds to the encodes it runs. Not a test: run it by hand after a
# Release build, on an idle machine. Needs ffmpeg and vcdimager.
#
# Usage: bench/author_bench.sh [vcd|svcd [SECONDS [RUNS [BUILD_DIR]]]]
#        (defaults: vcd, 60 s a clip, 3 runs of each way, build)
#        CORVANE_CLI=PATH bench/author_bench.sh ...              measures another build of the command line
#
# Makes three clips of SECONDS each (a 4:3 test picture at 29.97 fps, 16:9 bars at 25 fps, a
# Mandelbrot zoom at 25 fps) and a disc that the plan fills (--authoring-exact: the rate at which
# the image fills the disc), then measures in one run, in turn:
#   (a) author --target vcd|svcd: plan, encode with re-planning, vcdimager, check;
#   (b) the plain way: fit --ffmpeg with the same options, sh on its script, then vcdimager by hand
#       with the arguments author gives it.
# The ways take turns, RUNS times each. Prints the median of each way's wall time and of its processes'
# CPU time (user and system, steadier on a busy machine), the ratios a/b against the aim (at most
# 1.03), and how many encodes (a) ran (a last file encoded again is work that (b) does not do).
set -u

repo=$(cd "$(dirname "$0")/.." && pwd)
target=${1:-vcd}
seconds=${2:-60}
runs=${3:-3}
build=${4:-$repo/build}
# shellcheck source=require_built.sh
source "$repo/bench/require_built.sh"
cli=${CORVANE_CLI:-$build/bin/mpeg-corvane-cli}
readonly kAim=1.03

case $target in
vcd) vcd_type=vcd2 mb_per_minute=10.6 ;; # 1150 + 224 kbps, as 2324-byte sectors of 2352
svcd) vcd_type=svcd mb_per_minute=20.8 ;;
*)
    echo "usage: $0 [vcd|svcd [SECONDS [RUNS [BUILD_DIR]]]]" >&2
    exit 2
    ;;
esac
[[ $seconds =~ ^[1-9][0-9]*$ && $runs =~ ^[1-9][0-9]*$ ]] || {
    echo "usage: $0 [vcd|svcd [SECONDS [RUNS [BUILD_DIR]]]]" >&2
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
options=(--target "$target" --media-size "$media" --authoring-exact)
cat "${clips[@]}" >/dev/null

now_ns() { date +%s%N; }

way_a() {
    rm -rf a && mkdir a
    "$cli" author "${options[@]}" --out a -- "${clips[@]}" >a.out 2>a.err
}

way_b() {
    rm -rf b && mkdir b
    "$cli" fit --ffmpeg "${options[@]}" --out-dir "$work/b" -- "${clips[@]}" >b.sh 2>b.err &&
        sh b.sh 2>>b.err &&
        (cd b && vcdimager -t "$vcd_type" --iso-volume-label=DISC --info-album-id=DISC -c disc.cue -b disc.bin \
            -- "$work"/b/*.mpg >vcdimager.log 2>&1)
}

# The CPU seconds of this shell's finished children so far (`times` in this shell, not a subshell).
children_cpu() {
    times >cpu.txt
    awk 'NR == 2 {
        n = split($0, t, " ")
        for (i = 1; i <= n; i++) { split(t[i], p, "m"); sum += p[1] * 60 + p[2] }
        printf "%.3f", sum
    }' cpu.txt
}

timed() { # way: appends "wall cpu" to WAY.times
    local start cpu
    start=$(now_ns)
    children_cpu >cpu.before
    cpu=$(cat cpu.before)
    "$1" || {
        echo "error: $1 failed: $(tail -n 5 "${1#way_}.err" 2>/dev/null)" >&2
        exit 1
    }
    local wall=$(($(now_ns) - start))
    children_cpu >cpu.after
    echo "$wall $cpu $(cat cpu.after)" |
        awk '{ printf "%.3f %.3f\n", $1 / 1e9, $3 - $2 }' >>"${1#way_}.times"
}

median() { # file, column
    sort -n -k "$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { printf "%.2f", v[int((NR + 1) / 2)] }'
}

for ((run = 0; run < runs; run++)); do
    timed way_a
    timed way_b
done
encodes=$(grep -c '^encoding ' a.err)

echo "$target, 3 clips of $seconds s on a $media MB disc, median of $runs runs each"
printf '(a) author:                       wall %8.2f s  cpu %8.2f s (%d encodes for 3 files)\n' \
    "$(median a.times 1)" "$(median a.times 2)" "$encodes"
printf '(b) fit --ffmpeg, sh, vcdimager:  wall %8.2f s  cpu %8.2f s\n' "$(median b.times 1)" "$(median b.times 2)"
sed -n 's/^fill: /    (a) fills /p' a.out
awk -v aw="$(median a.times 1)" -v bw="$(median b.times 1)" -v ac="$(median a.times 2)" \
    -v bc="$(median b.times 2)" -v aim="$kAim" 'BEGIN {
    printf "a/b = %.3f wall, %.3f cpu (aim at most %.2f: %s)\n", aw / bw, ac / bc, aim, (aw / bw <= aim ? "met" : "MISSED")
}'
