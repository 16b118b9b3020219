#!/usr/bin/env bash
# Time and peak memory of `mpeg-corvane-cli check` on large files. Not a test: run it by hand after a
# Release build. Needs ffmpeg and GNU time (/usr/bin/time); about SIZE_MB of free space in $TMPDIR.
#
# Usage: bench/check_bench.sh [SIZE_MB [BUILD_DIR]]     (default: 1100 MB, BUILD_DIR=build)
#        CORVANE_CLI=PATH bench/check_bench.sh ...      measures another build of the command line
#
# Cases, each one run of `check --json --media-size 99999` in a process of its own:
#   valid      a VideoCD stream of SIZE_MB: two minutes of a plain picture and silence encoded with
#              ffmpeg -target pal-vcd (its padding sectors included), its packs repeated;
#   sparse     a 5 GiB file that is one hole (truncate -s 5G): no MPEG pack, refused;
#   hole       the valid stream cut in two around a 5 GiB hole of whole padding sectors: counted;
#   odd-hole   the same with a hole of 5 GiB exactly, no whole number of sectors: refused at its end.
# The holes take no space. Every file is removed at the end.
set -u

repo=$(cd "$(dirname "$0")/.." && pwd)
size_mb=${1:-1100}
build=${2:-$repo/build}
# shellcheck source=require_built.sh
source "$repo/bench/require_built.sh"
cli=${CORVANE_CLI:-$build/bin/mpeg-corvane-cli}
readonly kSector=2324 kHole=$((5 * 1024 * 1024 * 1024))

[[ $size_mb =~ ^[1-9][0-9]*$ ]] || {
    echo "usage: $0 [SIZE_MB [BUILD_DIR]]" >&2
    exit 2
}
require_built "$build" "$cli"
for tool in ffmpeg /usr/bin/time truncate; do
    command -v "$tool" >/dev/null || {
        echo "error: $tool is needed" >&2
        exit 1
    }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-check.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

ffmpeg -hide_banner -loglevel error -f lavfi -i color=c=gray:size=352x288:rate=25 \
    -f lavfi -i anullsrc=r=44100:cl=stereo -t 120 -target pal-vcd "$work/clip.mpg" || exit 1
bytes=$((size_mb * 1024 * 1024))
while [ "$(stat -c %s "$work/valid.mpg" 2>/dev/null || echo 0)" -lt "$bytes" ]; do
    cat "$work/clip.mpg" >>"$work/valid.mpg"
done
valid_bytes=$(stat -c %s "$work/valid.mpg")
half=$((valid_bytes / kSector / 2 * kSector))

truncate -s 5G "$work/sparse.mpg"
# around HOLE_BYTES NAME: the valid stream's first half, a hole, its second half.
around() {
    head -c "$half" "$work/valid.mpg" >"$work/$2.mpg"
    truncate -s $((half + $1)) "$work/$2.mpg"
    tail -c +$((half + 1)) "$work/valid.mpg" >>"$work/$2.mpg"
}
around $((kHole / kSector * kSector)) hole
around "$kHole" odd-hole

echo "check with $cli"
echo "valid stream: $valid_bytes bytes ($((valid_bytes / kSector)) sectors)"
printf '  %-10s %12s %10s %16s  %s\n' case bytes "time (s)" "peak RSS (MiB)" "exit: what check says"
for name in valid sparse hole odd-hole; do
    file=$work/$name.mpg
    /usr/bin/time -v -o "$work/time.txt" "$cli" check --json --media-size 99999 "$file" \
        >"$work/out.txt" 2>"$work/err.txt"
    status=$?
    elapsed=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt" |
        awk -F: '{s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s}')
    rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
    said=$(grep -o '"ImageSectors":[0-9]*' "$work/out.txt")
    [ -n "$said" ] || said=$(grep -v '^Command' "$work/err.txt" | head -1 | sed "s|$work/||")
    [ -n "$said" ] || said=$(grep -m1 'Command terminated' "$work/time.txt")
    printf '  %-10s %12s %10.2f %16.1f  %s: %s\n' "$name" "$(stat -c %s "$file")" "$elapsed" \
        "$(awk -v k="$rss" 'BEGIN {print k / 1024}')" "$status" "$said"
done
