#!/usr/bin/env bash
# A VideoCD and an SVCD of clips of mixed shapes (4:3 and 16:9; 25, 29.97 and 23.976 pictures a second;
# 5.1 sound, none and stereo; a still picture and noise), encoded with the scripts `fit --ffmpeg
# --standard` writes and authored with vcdimager:
#   check counts the authored image to the sector, and the image is within the disc;
#   ffprobe finds every stream within the disc's standard: picture size and rate of one system for the
#   whole set, video codec and rate (a VideoCD 1150 kbps, an SVCD 2778 with the audio), a GOP of at
#   most 15 pictures in PAL and 18 in NTSC, MP2 stereo at 44.1 kHz;
#   the plan says the common rate is above the standard without --standard, and fit names the files
#   it converts to the disc's system.
# Usage: disc_standard.sh PATH/TO/mpeg-corvane-cli
# Exits 77 (skipped) when ffmpeg, ffprobe, vcdimager or python3 is not installed.
set -u
cli=$(realpath "$1")
for tool in ffmpeg ffprobe vcdimager python3; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d /tmp/corvane-standard-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
cd "$work" || exit 1

clip() { # file, video source, audio source or "none"
    local audio=()
    [ "$3" = none ] || audio=(-f lavfi -i "$3")
    ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i "$2" "${audio[@]}" -c:v mpeg4 -q:v 3 -c:a pcm_s16le \
        -threads 1 -f matroska "file:$work/$1" || { echo "FAIL: making $1"; exit 1; }
}
# 3 s of PAL 4:3 still bars with 5.1 sound; 4 s of NTSC 16:9 noise without sound; 4 s of 16:9 film.
clip bars.mkv "smptebars=size=640x480:rate=25:duration=3" "sine=frequency=440:duration=3,aformat=channel_layouts=5.1"
clip noise.mkv "testsrc2=size=640x360:rate=30000/1001:duration=4,noise=alls=60:allf=t" none
clip film.mkv "testsrc2=size=854x480:rate=24000/1001:duration=4" "sine=frequency=660:duration=4"
clips=(bars.mkv noise.mkv film.mkv)

json_field() { python3 -c "import json,sys; print(json.load(sys.stdin)$1)"; }

# disc NAME TYPE TARGET SIZE PICTURES RATES fit-options...: PICTURES the picture size every file has,
# RATES each file's picture rate in order.
disc() {
    local name=$1 type=$2 target=$3 size=$4 pictures=$5 rates=$6 real counted
    shift 6
    [ "$("$cli" fit --json --target "$target" --media-size "$size" "$@" -- "${clips[@]}" 2>/dev/null |
        json_field "['Summary']['Standard']")" = False ] || fail "$name: the plan is not said to be above the standard"
    mkdir -p "$name"
    "$cli" fit --ffmpeg --standard --out-dir "$name" --target "$target" --media-size "$size" "$@" -- "${clips[@]}" \
        >"$name.sh" 2>"$name.log" || { fail "$name: fit: $(cat "$name.log")"; return; }
    sed -i -E '/^ffmpeg /s/ ([^ ]+)$/ -threads 1 \1/' "$name.sh"
    timeout 300 sh "$name.sh" 2>"$name.ffmpeg.log" || { fail "$name: the script: $(tail -3 "$name.ffmpeg.log")"; return; }
    local files=("$name/bars.mpg" "$name/noise.mpg" "$name/film.mpg")
    (cd "$name" && vcdimager -t "$type" -c image.cue -b image.bin bars.mpg noise.mpg film.mpg >vcdimager.log 2>&1) ||
        { fail "$name: vcdimager: $(tail -3 "$name/vcdimager.log")"; return; }
    ! grep -iE "warn|error" "$name/vcdimager.log" || fail "$name: vcdimager warns"
    real=$(($(stat -c %s "$name/image.bin") / 2352))
    counted=$("$cli" check --json --target "$target" --media-size "$size" "${files[@]}" | json_field "['ImageSectors']")
    echo "$name: vcdimager -t $type $real sectors, check $counted, disc $((size * 512))"
    [ "$counted" = "$real" ] || fail "$name: check counts $counted sectors, the image has $real"
    [ "$real" -le $((size * 512)) ] || fail "$name: the image of $real sectors exceeds the disc"
    local i=0 rate
    for f in "${files[@]}"; do
        read -r -a rate <<<"$rates"
        python3 - "$f" "$target" "$pictures" "${rate[$i]}" <<'PY' || fail "$f: not within the standard"
import json, subprocess, sys
path, target, pictures, rate = sys.argv[1:]
probe = lambda *a: json.loads(subprocess.run(["ffprobe", "-v", "error", "-of", "json", *a, path],
                                             capture_output=True, text=True, check=True).stdout)
streams = probe("-show_streams")["streams"]
video = [s for s in streams if s["codec_type"] == "video"]
audio = [s for s in streams if s["codec_type"] == "audio"]
problems = []
if len(video) != 1 or len(audio) != 1:
    problems.append(f"{len(video)} video and {len(audio)} audio streams")
else:
    v, a = video[0], audio[0]
    codec = "mpeg1video" if target == "vcd" else "mpeg2video"
    if v["codec_name"] != codec:
        problems.append(f"video {v['codec_name']}")
    if f"{v['width']}x{v['height']}" != pictures:
        problems.append(f"pictures {v['width']}x{v['height']}")
    if v["r_frame_rate"] != rate:
        problems.append(f"rate {v['r_frame_rate']}")
    # MPEG-1's rate is its sequence header's; MPEG-2's its buffer's, which ffprobe reads as side data.
    cpb = [d for d in v.get("side_data_list", []) if "max_bitrate" in d]
    video_kbps = int(v.get("bit_rate", cpb[0]["max_bitrate"] if cpb else 0)) / 1000
    audio_kbps = int(a.get("bit_rate", 0)) / 1000
    if (a["codec_name"], a["sample_rate"], a["channels"]) != ("mp2", "44100", 2):
        problems.append(f"audio {a['codec_name']} {a['sample_rate']} Hz {a['channels']} channels")
    if video_kbps <= 0:
        problems.append("no video rate")
    if target == "vcd" and video_kbps > 1150:
        problems.append(f"video {video_kbps} kbps")
    if target == "svcd" and video_kbps + audio_kbps > 2778:
        problems.append(f"video and audio {video_kbps + audio_kbps} kbps")
    frames = probe("-select_streams", "v", "-show_frames", "-show_entries", "frame=pict_type")["frames"]
    starts = [i for i, f in enumerate(frames) if f["pict_type"] == "I"] + [len(frames)]
    gop = max(b - a for a, b in zip(starts, starts[1:]))
    if gop > (15 if rate == "25/1" else 18):
        problems.append(f"a GOP of {gop} pictures")
    print(f"{path}: {v['codec_name']} {v['width']}x{v['height']} {v['r_frame_rate']} {video_kbps:.0f} kbps, "
          f"GOP {gop}; {a['codec_name']} {a['sample_rate']} Hz {a['channels']} ch {audio_kbps:.0f} kbps")
if problems:
    print(f"{path}: " + ", ".join(problems))
    sys.exit(1)
PY
        i=$((i + 1))
    done
}

# NTSC plays 8 s of the 11: the VideoCD is NTSC, the bars converted to it; film keeps 23.976.
disc vcd vcd2 vcd 5 352x240 "30000/1001 30000/1001 24000/1001"
grep -q "note: the disc is NTSC (the system of most of the playing time): 1 PAL file(s) converted to its picture rate and size: bars.mkv" vcd.log ||
    fail "vcd: fit does not name the file it converts: $(cat vcd.log)"
disc vcd-pal vcd2 vcd 5 352x288 "25/1 25/1 25/1" --system pal
disc svcd svcd svcd 6 480x480 "30000/1001 30000/1001 30000/1001"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "every disc within its standard"
