#!/usr/bin/env bash
# Encodes a hard clip (a moving test picture, then heavy noise) in each MPEG mode with the script
# `mpeg-corvane-cli fit --ffmpeg` writes, and checks that no file runs over its planned size by more
# than the encoder's spread (0.5 %, the share the script aims each file below its plan).
# Usage: rate_hold.sh PATH/TO/mpeg-corvane-cli
# Exits 77 (skipped) when ffmpeg is not installed.
set -u
cli=$1
for tool in ffmpeg python3; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d /tmp/corvane-rate-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
spread=0.005

# One encoder thread, as on a loaded machine: the size must not hang on the machine's cores.
single=()
command -v taskset >/dev/null && single=(taskset -c 0)

# name, picture size, picture rate, the track's fixed video rate, fit's options. The VideoCD runs
# above its standard rate: at or below it the multiplexer pads the stream to 75 sectors a second, and
# the size is the padding's, whatever the encoder does. The noise is uniform (t+u) or Gaussian (t), the
# harder: on a full-size MPEG-2 picture it ran 29 % over 5000 kbps before the flat inter matrix.
cases=(
    "vcd 352x288 25 1600 t+u --target vcd"
    "svcd 480x480 30000/1001 2300 t+u --target svcd"
    "mpeg1 352x240 30000/1001 1150 t+u --target hdd --mode mpeg1"
    "mpeg2 720x576 25 4000 t+u --target hdd --mode mpeg2"
    "mpeg2grain 720x576 25 5000 t --target hdd --mode mpeg2"
)
for c in "${cases[@]}"; do
    read -r name size rate video noise options <<<"$c"
    read -r -a options <<<"$options"
    clip="$work/$name.nut"
    # 6 s of a calm picture, then 6 s of noise over it: the noise is more than any rate holds at a
    # fixed quantizer, so the encoder's rate control has to give way.
    ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i "testsrc2=size=$size:rate=$rate:duration=6" \
        -f lavfi -i "testsrc2=size=$size:rate=$rate:duration=6,noise=alls=100:allf=$noise" \
        -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=12" \
        -filter_complex "[0:v][1:v]concat=n=2:v=1:a=0[v]" -map "[v]" -map 2:a \
        -c:v rawvideo -pix_fmt yuv420p -c:a pcm_s16le -threads 1 "file:$clip" || { fail "making the $name clip"; continue; }
    out="$work/$name"
    mkdir -p "$out"
    args=("${options[@]}" --media-size 100 -- "$clip@$video")
    planned=$("$cli" fit --json "${args[@]}" | python3 -c "import json,sys; print(int(json.load(sys.stdin)['Tracks'][0]['SizeMB'] * 1048576))")
    "$cli" fit --ffmpeg --out-dir "$out" "${args[@]}" >"$out.sh" 2>"$out.log" || { fail "$name: fit: $(cat "$out.log")"; continue; }
    "${single[@]}" sh "$out.sh" 2>"$out.ffmpeg.log" || { fail "$name: the script failed: $(tail -3 "$out.ffmpeg.log")"; continue; }
    real=$(stat -c %s "$out/$name.mpg")
    echo "$name $size at $video kbps: $real bytes, planned $planned ($(python3 -c "print(f'{100 * ($real / $planned - 1):+.2f}')") %)"
    python3 -c "import sys; sys.exit(0 if $real <= $planned * (1 + $spread) else 1)" ||
        fail "$name: $real bytes, more than $spread over the planned $planned"
done

[ "$failures" -eq 0 ] && echo "sizes held on hard content"
exit "$failures"
