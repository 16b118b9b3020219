#!/usr/bin/env bash
# Pictures of every shape and a source without sound, encoded with the scripts `fit --ffmpeg` writes:
#   the display aspect ffprobe reads is the disc's flag (4:3 on a VideoCD; 4:3 or 16:9 on an SVCD),
#   and the black bars of a decoded picture have the rows (or columns) that keep the source's shape;
#   the modes that keep the source's size show its display aspect;
#   a source without sound gets a silent track on a disc, which vcdimager -t vcd2 takes without a
#   warning, and is planned without audio on a hard disk.
# Usage: picture_shape.sh PATH/TO/mpeg-corvane-cli
# Exits 77 (skipped) when ffmpeg, ffprobe, vcdimager or python3 is not installed.
set -u
cli=$(realpath "$1")
for tool in ffmpeg ffprobe vcdimager python3; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d /tmp/corvane-shape-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
cd "$work" || exit 1

clip() { # file, size, rate, with sound (yes/no), sample aspect
    local file=$1 video="testsrc2=size=$2:rate=$3:duration=2,setsar=${5:-1}" audio=()
    [ "$4" = yes ] && audio=(-f lavfi -i "sine=frequency=440:duration=2")
    ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i "$video" "${audio[@]}" \
        -c:v mpeg4 -q:v 4 -c:a pcm_s16le -threads 1 -f matroska "file:$work/$file" ||
        { echo "FAIL: making $file"; exit 1; }
}
clip wide.mkv 640x360 25 yes
clip four.mkv 640x480 25 yes
clip anamorphic.mkv 720x576 25 yes 64/45
clip portrait.mkv 360x640 25 yes
clip cinema.mkv 470x200 25 yes
clip pal43.mkv 720x576 25 yes 16/15
clip scope.mkv 720x576 25 yes 188/100
clip mute.mkv 640x360 30000/1001 no

# encode NAME fit-arguments...: the script of `fit --ffmpeg` into NAME/, run with one thread.
encode() {
    local name=$1
    shift
    mkdir -p "$name"
    "$cli" fit --ffmpeg --force --out-dir "$name" "$@" >"$name.sh" 2>"$name.log" ||
        { fail "$name: fit: $(cat "$name.log")"; return 1; }
    # One encoder thread: the output (the last word; these paths hold no space) gets -threads 1.
    sed -i -E '/^ffmpeg /s/ ([^ ]+)$/ -threads 1 \1/' "$name.sh"
    timeout 120 sh "$name.sh" 2>"$name.ffmpeg.log" || { fail "$name: the script: $(tail -3 "$name.ffmpeg.log")"; return 1; }
}

# shape FILE ASPECT TOP BOTTOM LEFT RIGHT: the display aspect within 1 % and the black bars of the
# first picture within two rows or columns of each side's expected size.
shape() {
    local file=$1 aspect=$2 bars
    shift 2
    read -r width height dar < <(ffprobe -v error -select_streams v:0 \
        -show_entries stream=width,height,display_aspect_ratio -of csv=p=0 "$file" | tr ',' ' ')
    python3 -c "import sys; a, b = map(int, '$dar'.split(':')); sys.exit(0 if abs(a / b / ($aspect) - 1) < 0.01 else 1)" ||
        fail "$file: display aspect $dar, not $aspect"
    ffmpeg -nostdin -loglevel error -i "$file" -frames:v 1 -f rawvideo -pix_fmt gray -y "$file.gray"
    bars=$(python3 - "$file.gray" "$width" "$height" <<'PY'
import sys
data, w, h = open(sys.argv[1], "rb").read(), int(sys.argv[2]), int(sys.argv[3])
rows = [sum(data[r * w:(r + 1) * w]) / w for r in range(h)]
cols = [sum(data[r * w + c] for r in range(h)) / h for c in range(w)]
def black(means):
    n = 0
    while n < len(means) and means[n] < 24:
        n += 1
    return n
print(black(rows), black(rows[::-1]), black(cols), black(cols[::-1]))
PY
)
    python3 -c "import sys; sys.exit(0 if all(abs(a - b) <= 2 for a, b in zip(map(int, '$bars'.split()), map(int, '$*'.split()))) else 1)" ||
        fail "$file: black bars top, bottom, left, right: $bars, not $*"
    echo "$file: ${width}x$height, display $dar, bars $bars"
}

# silent FILE: the source without sound got a stereo MP2 track at 44.1 kHz, as long as its pictures.
silent() {
    local sound
    sound=$(ffprobe -v error -show_entries stream=codec_name,sample_rate,channels,duration -of csv=p=0 "$1" | sort | tr '\n' ' ')
    python3 - "$sound" <<'PY' || fail "$1: streams '$sound', not pictures and a stereo MP2 track at 44.1 kHz as long"
import sys
streams = [s.split(",") for s in sys.argv[1].split()]
audio = [s for s in streams if s[0] == "mp2"]
video = [s for s in streams if s[0].startswith("mpeg")]
ok = len(audio) == 1 and len(video) == 1 and audio[0][1:3] == ["44100", "2"]
sys.exit(0 if ok and abs(float(audio[0][3]) - float(video[0][1])) < 0.2 else 1)
PY
}

# A VideoCD shows 4:3: 16:9 letterboxed, also from anamorphic samples, a portrait picture pillarboxed.
# Each file at a fixed standard rate, so that the plan's common rate plays no part.
if encode vcd --media-size 700 -- wide.mkv@1150 four.mkv@1150 anamorphic.mkv@1150 portrait.mkv@1150 mute.mkv@1150; then
    shape vcd/wide.mpg 4/3 36 36 0 0
    shape vcd/four.mpg 4/3 0 0 0 0
    shape vcd/anamorphic.mpg 4/3 36 36 0 0
    shape vcd/portrait.mpg 4/3 0 0 102 102
    # The NTSC clip is converted to the PAL disc of the others: PAL's bars.
    shape vcd/mute.mpg 4/3 36 36 0 0
    silent vcd/mute.mpg
    (cd vcd && vcdimager -t vcd2 -c image.cue -b image.bin mute.mpg >vcdimager.log 2>&1) ||
        fail "vcdimager: $(tail -3 vcd/vcdimager.log)"
    ! grep -i "audio" vcd/vcdimager.log || fail "vcdimager warns about the silent track's file"
fi

# An SVCD flags 16:9 for the wide sources and 4:3 for the others; 2.35:1 is letterboxed in 16:9.
if encode svcd --target svcd --media-size 700 -- wide.mkv@2000 four.mkv@2000 anamorphic.mkv@2000 cinema.mkv@2000 \
    mute.mkv@2000; then
    shape svcd/wide.mpg 16/9 0 0 0 0
    shape svcd/four.mpg 4/3 0 0 0 0
    shape svcd/anamorphic.mpg 16/9 0 0 0 0
    shape svcd/cinema.mpg 16/9 70 70 0 0
    shape svcd/mute.mpg 16/9 0 0 0 0
    silent svcd/mute.mpg
fi

# Modes that keep the source's size keep its shape too: in square elements where the codec has no flag
# for the source's (MPEG-1 none for 4:3 PAL elements, MPEG-2 none for 2.35:1).
if encode mpeg1 --target hdd --mode mpeg1 --media-size 700 -- anamorphic.mkv@3000 pal43.mkv@3000; then
    shape mpeg1/anamorphic.mpg 16/9 0 0 0 0
    shape mpeg1/pal43.mpg 4/3 0 0 0 0
fi
if encode mpeg2 --target hdd --mode mpeg2 --media-size 700 -- pal43.mkv@3000 scope.mkv@3000; then
    shape mpeg2/pal43.mpg 4/3 0 0 0 0
    shape mpeg2/scope.mpg 2.35 0 0 0 0
fi

# On a hard disk the source without sound is planned without audio.
"$cli" fit --json --target hdd --media-size 20 -- wide.mkv mute.mkv >hdd.json 2>hdd.log
rates=$(python3 -c "import json; print(*[int(t['AudioBitrate']) for t in json.load(open('hdd.json'))['Tracks'][:2]])")
[ "$rates" = "224 0" ] || fail "hdd: audio rates '$rates', not '224 0': $(cat hdd.log)"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "every picture keeps its shape"
