#!/usr/bin/env bash
# DVD-Video from `fit --target dvd --ffmpeg`, authored with the real tools: clips of mixed shapes (4:3
# and 16:9, anamorphic, 25, 29.97 and 23.976 fps, no audio, mono and 5.1 audio, static and noisy), one
# PAL and one NTSC disc, each planned to fill a small disc, encoded with the script, authored with
# dvdauthor (VIDEO_FORMAT, one title per file, a title set per picture size and aspect, no menu), made
# an image with genisoimage -dvd-video; asserted:
#   every file within its planned size, the image within the disc and filling it to 95 % at least
#   (on clips this short a file's fixed costs weigh: 97 % to 98 %);
#   `check --target dvd` never under the image and over it by at most two sectors a title set;
#   ffprobe: 720x576 at 25 or 720x480 at 29.97, GOPs of at most 15 (PAL) or 18 (NTSC) pictures, the
#   display aspect flagged 4:3 or 16:9 as the source's shape asks, AC-3 at 48 kHz, video at most
#   9800 kbps and the whole stream at most 10080 kbps.
# Usage: dvd_fit.sh PATH/TO/mpeg-corvane-cli
# Exits 77 (skipped) when ffmpeg, ffprobe, dvdauthor, genisoimage or python3 is not installed.
set -u
cli=$(realpath "$1")
for tool in ffmpeg ffprobe dvdauthor genisoimage python3; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d /tmp/corvane-dvdfit-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
cd "$work" || exit 1

# clip FILE SIZE RATE SECONDS AUDIO(none|mono|5.1) CONTENT(static|moving|noisy) [SAR]
clip() {
    local file=$1 size=$2 rate=$3 seconds=$4 audio=$5 content=$6 sar=${7:-1} video sound=()
    case $content in
    static) video="smptebars=size=$size:rate=$rate" ;;
    moving) video="testsrc2=size=$size:rate=$rate" ;;
    noisy) video="testsrc2=size=$size:rate=$rate,noise=alls=100:allf=t+u" ;;
    esac
    case $audio in
    mono) sound=(-f lavfi -i "sine=frequency=440:sample_rate=44100" -ac 1) ;;
    5.1) sound=(-f lavfi -i "sine=frequency=440:sample_rate=48000" -ac 6) ;;
    esac
    ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i "$video,setsar=$sar" "${sound[@]}" -t "$seconds" \
        -c:v mpeg4 -q:v 3 -c:a pcm_s16le -threads 1 -f matroska "file:$work/$file" ||
        { echo "FAIL: making $file"; exit 1; }
}
clip pal43.mkv 640x480 25 5 5.1 static
clip palwide.mkv 1024x576 25 6 mono noisy
clip palana.mkv 720x576 25 4 none moving 64/45
clip ntscwide.mkv 1280x720 30000/1001 5 mono moving
clip film.mkv 1920x800 24000/1001 6 none moving
clip ntsc43.mkv 640x480 30000/1001 4 5.1 noisy

json_field() { python3 -c "import json,sys; print(json.load(sys.stdin)$1)"; }

# disc NAME SYSTEM MB FILE=ASPECT...: plan, encode, author and check one disc.
disc() {
    local name=$1 system=$2 mb=$3 entry files=() aspects=()
    shift 3
    for entry in "$@"; do
        files+=("${entry%%=*}")
        aspects+=("${entry#*=}")
    done
    mkdir -p "$name"
    "$cli" fit --json --target dvd --media-size "$mb" -- "${files[@]}" >"$name.json" 2>"$name.plan.log" ||
        { fail "$name: fit --json: $(cat "$name.plan.log")"; return; }
    "$cli" fit --ffmpeg --target dvd --media-size "$mb" --out-dir "$name" -- "${files[@]}" >"$name.sh" 2>"$name.log" ||
        { fail "$name: fit --ffmpeg: $(cat "$name.log")"; return; }
    # One encoder thread: the output (the last word; these paths hold no space) gets -threads 1.
    sed -i -E '/^ffmpeg /s/ ([^ ]+)$/ -threads 1 \1/' "$name.sh"
    timeout 300 sh "$name.sh" 2>"$name.ffmpeg.log" || { fail "$name: the script: $(tail -3 "$name.ffmpeg.log")"; return; }

    local i=0 file out planned real outs=() keys=() key xml="$name.xml" sets=0
    for file in "${files[@]}"; do
        out="$name/${file%.mkv}.mpg"
        outs+=("$out")
        planned=$(json_field "['Tracks'][$i]['SizeMB']" <"$name.json")
        real=$(stat -c %s "$out")
        python3 -c "import sys; sys.exit(0 if $real <= $planned * 1048576 else 1)" ||
            fail "$out: $real bytes, over its plan of $planned MB"
        echo "$out: $real bytes, planned $(python3 -c "print(round($planned * 1048576))")"
        standard "$out" "$system" "${aspects[$i]}"
        keys+=("$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height,display_aspect_ratio \
            -of csv=p=0 "$out")")
        i=$((i + 1))
    done

    # One title set for each picture size and aspect, in the order the files first show it.
    {
        echo '<dvdauthor><vmgm/>'
        local seen=() k
        for key in "${keys[@]}"; do
            [[ " ${seen[*]} " == *" $key "* ]] && continue
            seen+=("$key")
            sets=$((sets + 1))
            echo '<titleset><titles>'
            for ((k = 0; k < ${#outs[@]}; k++)); do
                [ "${keys[$k]}" = "$key" ] && echo "<pgc><vob file=\"${outs[$k]}\"/></pgc>"
            done
            echo '</titles></titleset>'
        done
        echo '</dvdauthor>'
    } >"$xml"
    VIDEO_FORMAT=${system^^} dvdauthor -o "$name/dvd" -x "$xml" >"$name.dvdauthor.log" 2>&1 ||
        { fail "$name: dvdauthor: $(tail -3 "$name.dvdauthor.log")"; return; }
    ! grep -qi "^WARN" "$name.dvdauthor.log" || fail "$name: dvdauthor warns: $(grep -i "^WARN" "$name.dvdauthor.log" | head -3)"
    genisoimage -quiet -dvd-video -V "$name" -o "$name.iso" "$name/dvd" >"$name.iso.log" 2>&1 ||
        { fail "$name: genisoimage: $(tail -3 "$name.iso.log")"; return; }

    local image disc counted checkedSets
    image=$(($(stat -c %s "$name.iso") / 2048))
    disc=$((mb * 512))
    counted=$("$cli" check --json --target dvd --media-size "$mb" -- "${outs[@]}" 2>"$name.check.log" |
        json_field "['ImageSectors']")
    checkedSets=$("$cli" check --json --target dvd --media-size "$mb" -- "${outs[@]}" 2>/dev/null |
        json_field "['TitleSets']")
    echo "$name: image $image of $disc sectors ($(python3 -c "print(f'{100 * $image / $disc:.2f}')") %)," \
        "$sets title sets; check $counted in $checkedSets; plan $(json_field "['Summary']['ImageSectors']" <"$name.json")"
    [ "$image" -le "$disc" ] || fail "$name: the image ($image sectors) exceeds the disc ($disc)"
    [ "$((image * 100))" -ge "$((disc * 95))" ] || fail "$name: the image ($image sectors) fills less than 95 % of $disc"
    [ "$checkedSets" = "$sets" ] || fail "$name: check counts $checkedSets title sets, the authoring made $sets"
    [ "$counted" -ge "$image" ] || fail "$name: check ($counted) is under the image ($image)"
    [ "$counted" -le $((image + 2 * sets)) ] || fail "$name: check ($counted) is over the image ($image) by more than $((2 * sets))"
}

# standard FILE SYSTEM ASPECT: the streams a DVD-Video player takes.
standard() {
    local file=$1 system=$2 aspect=$3
    python3 - "$file" "$system" "$aspect" <<'PY' || fail "$file: not the DVD-Video standard"
import json, subprocess, sys
path, system, aspect = sys.argv[1:]
probe = json.loads(subprocess.run(["ffprobe", "-v", "error", "-show_streams", "-show_format", "-of", "json", path],
                                  capture_output=True, text=True, check=True).stdout)
video = [s for s in probe["streams"] if s["codec_type"] == "video"]
audio = [s for s in probe["streams"] if s["codec_type"] == "audio"]
size, rate, gop = ((720, 576), "25/1", 15) if system == "pal" else ((720, 480), "30000/1001", 18)
problems = []
if len(video) != 1 or video[0]["codec_name"] != "mpeg2video":
    problems.append("one MPEG-2 video stream")
else:
    v = video[0]
    if (v["width"], v["height"]) != size or v["r_frame_rate"] != rate:
        problems.append(f"{v['width']}x{v['height']} at {v['r_frame_rate']}")
    if v.get("display_aspect_ratio") != aspect:
        problems.append(f"display aspect {v.get('display_aspect_ratio')}, not {aspect}")
    if int(v.get("bit_rate", 0)) > 9_800_000:
        problems.append(f"video rate {v['bit_rate']}")
if len(audio) != 1 or audio[0]["codec_name"] != "ac3" or audio[0]["sample_rate"] != "48000":
    problems.append("one AC-3 track at 48 kHz: " + str([(a["codec_name"], a["sample_rate"]) for a in audio]))
total = 8 * int(probe["format"]["size"]) / float(probe["format"]["duration"])
if total > 10_080_000:
    problems.append(f"stream rate {total:.0f}")
frames = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "frame=pict_type",
                         "-of", "csv=p=0", path], capture_output=True, text=True, check=True).stdout.split()
longest = run = 0
for kind in frames:
    run = 1 if kind.startswith("I") else run + 1
    longest = max(longest, run)
if longest > gop:
    problems.append(f"a GOP of {longest} pictures")
print(f"{path}: {'; '.join(problems) or 'standard'} (GOP {longest}, {total / 1000:.0f} kbps in all)")
sys.exit(1 if problems else 0)
PY
}

disc pal pal 13 pal43.mkv=4:3 palwide.mkv=16:9 palana.mkv=16:9
disc ntsc ntsc 13 ntscwide.mkv=16:9 film.mkv=16:9 ntsc43.mkv=4:3

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "every DVD-Video is standard and within its disc"
