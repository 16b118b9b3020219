#!/usr/bin/env bash
# Speed of the media length probe. Not a test: run it by hand after a Release build.
#
# Usage: bench/probe_bench.sh [BUILD_DIR [MEDIA_DIR [RUNS]]]
#        (defaults: BUILD_DIR=build, a fresh temporary MEDIA_DIR, 3 runs of each way)
#
# Makes 200 media files with ffmpeg (installed with apt-get when missing; only this script needs
# it): 40 each of MPEG-1 program streams (mpeg1video + mp2), MP4 (H.264 + AAC), MKV (H.264 +
# Vorbis), WAV and MP3, lasting 1 to 120 seconds. A MEDIA_DIR that already holds them is reused.
# Then measures three ways to the durations of all 200, on a warm file cache, each as a whole:
#   (a) mpeg-corvane-cli probe with all 200 files, one process;
#   (b) ffprobe -v error -show_entries format=duration, once per file, as a script would;
#   (c) corvane_bench_probe_floor: open, read the stream information and close each file with
#       libavformat in one process, the plain way to a duration: the floor to beat.
# Prints the median time of each, the ratios a/b and a/c against their targets (a at least 40 times
# faster than b, a at most 0.9 times c), and checks every duration of (a) against ffprobe's to 10 ms.
set -u

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build}
# shellcheck source=require_built.sh
source "$repo/bench/require_built.sh"
media=${2:-}
runs=${3:-3}
readonly kFilesPerKind=40
readonly kToleranceSeconds=0.010

[[ $runs =~ ^[1-9][0-9]*$ ]] || {
    echo "usage: $0 [BUILD_DIR [MEDIA_DIR [RUNS]]]" >&2
    exit 2
}
cli=$build/bin/mpeg-corvane-cli
floor=$build/bench/corvane_bench_probe_floor
require_built "$build" "$cli" "$floor"

if ! command -v ffmpeg >/dev/null || ! command -v ffprobe >/dev/null; then
    echo "ffmpeg is not installed; installing it with apt-get" >&2
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq ffmpeg >/dev/null || {
        echo "error: cannot install ffmpeg" >&2
        exit 1
    }
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -z "$media" ]; then
    media=$work/media
fi
mkdir -p "$media"

# One file of a kind: make KIND INDEX SECONDS
make_file() {
    local kind=$1 index=$2 seconds=$3 out
    local video=(-f lavfi -i "testsrc=size=320x240:rate=25") sound=(-f lavfi -i "sine=frequency=440:sample_rate=44100")
    case $kind in
    mpg)
        out=$media/program$index.mpg
        [ -s "$out" ] || ffmpeg -v error -y "${video[@]}" "${sound[@]}" -t "$seconds" \
            -c:v mpeg1video -b:v 1150k -c:a mp2 -b:a 224k -f mpeg "$out"
        ;;
    mp4)
        out=$media/movie$index.mp4
        [ -s "$out" ] || ffmpeg -v error -y "${video[@]}" "${sound[@]}" -t "$seconds" \
            -c:v libx264 -preset ultrafast -c:a aac "$out"
        ;;
    mkv)
        out=$media/movie$index.mkv
        [ -s "$out" ] || ffmpeg -v error -y "${video[@]}" "${sound[@]}" -t "$seconds" \
            -c:v libx264 -preset ultrafast -c:a libvorbis "$out"
        ;;
    wav)
        out=$media/sound$index.wav
        [ -s "$out" ] || ffmpeg -v error -y "${sound[@]}" -t "$seconds" "$out"
        ;;
    mp3)
        out=$media/sound$index.mp3
        [ -s "$out" ] || ffmpeg -v error -y "${sound[@]}" -t "$seconds" -c:a libmp3lame -b:a 192k "$out"
        ;;
    esac
    echo "$out"
}

echo "media files in $media"
files=()
for kind in mpg mp4 mkv wav mp3; do
    for ((i = 0; i < kFilesPerKind; i++)); do
        # From 1 to 120 seconds, evenly, with odd hundredths on the way.
        seconds=$(awk -v i="$i" -v n="$kFilesPerKind" 'BEGIN { printf "%.2f", 1 + i * 119 / (n - 1) }')
        file=$(make_file "$kind" "$i" "$seconds") || exit 1
        files+=("$file")
    done
done
for f in "${files[@]}"; do
    [ -s "$f" ] || {
        echo "error: $f was not made" >&2
        exit 1
    }
done

way_a() { "$cli" probe "${files[@]}" >"$work/a.txt"; }
way_b() {
    local f
    for f in "${files[@]}"; do
        printf '%s\t%s\n' "$f" "$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$f")"
    done >"$work/b.txt"
}
way_c() { "$floor" "${files[@]}" >"$work/c.txt"; }

now_ns() { date +%s%N; }

# Median of RUNS timings of a way, in seconds.
measure() {
    local way=$1 run start times=()
    for ((run = 0; run < runs; run++)); do
        start=$(now_ns)
        "$way"
        times+=($(($(now_ns) - start)))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { printf "%.4f", t[int((NR + 1) / 2)] / 1e9 }'
}

# A warm-up pass, so that every way reads from the file cache.
way_a
way_c
cat "${files[@]}" >/dev/null

a=$(measure way_a)
b=$(measure way_b)
c=$(measure way_c)

# Every answer of (a) and of (c) against ffprobe's duration.
check() { # label, file of "path<TAB>seconds[,status]"
    awk -F'\t' -v tol="$kToleranceSeconds" -v label="$1" '
        NR == FNR { want[$1] = $2; next }
        {
            split($2, answer, ",")
            got = answer[1]
            if (!($1 in want) || want[$1] == "N/A" || want[$1] == "" || answer[2] == "failed..." || got == "N/A") {
                printf "MISMATCH (%s): %s: %s, ffprobe %s\n", label, $1, $2, want[$1]; bad++; next
            }
            d = got - want[$1]; if (d < 0) d = -d
            if (d > tol) { printf "MISMATCH (%s): %s: %s, ffprobe %s\n", label, $1, got, want[$1]; bad++ }
            if (d > worst) worst = d
            n++
        }
        END {
            printf "%s: %d durations checked against ffprobe, largest difference %.4f s, %d beyond %.3f s\n",
                label, n, worst, bad, tol
            exit bad > 0
        }' "$work/b.txt" "$2"
}
failures=0
[ "$(wc -l <"$work/a.txt")" -eq "${#files[@]}" ] || {
    echo "error: (a) answered $(wc -l <"$work/a.txt") of ${#files[@]} files"
    failures=$((failures + 1))
}
check "(a) probe" "$work/a.txt" || failures=$((failures + 1))
check "(c) floor" "$work/c.txt" || failures=$((failures + 1))

echo
printf '%d files, median of %d runs each\n' "${#files[@]}" "$runs"
printf '(a) mpeg-corvane-cli probe, one process:   %8.4f s\n' "$a"
printf '(b) ffprobe once per file:                 %8.4f s\n' "$b"
printf '(c) libavformat open + stream info + close: %7.4f s\n' "$c"
awk -v a="$a" -v b="$b" -v c="$c" 'BEGIN {
    ab = a / b; ac = a / c
    printf "a/b = %.4f (%.1f times faster than ffprobe; target at least 40 times: %s)\n", ab, b / a, (b / a >= 40 ? "met" : "MISSED")
    printf "a/c = %.3f (target at most 0.9: %s)\n", ac, (ac <= 0.9 ? "met" : "MISSED")
}'
exit "$failures"
