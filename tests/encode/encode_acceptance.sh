#!/usr/bin/env bash
# Encodes generated clips with the scripts `mpeg-corvane-cli fit --ffmpeg` writes and measures the
# result against the medium.
#   hdd: every mode in its hard-disk format at two medium sizes: the files never exceed the room and
#        fill at least 95 % of it.
#   vcd: a VideoCD authored with vcdimager: `check` counts the image's sectors exactly, the plan's
#        prediction is close, --authoring-exact fills the disc, and 20 short tracks on a small disc
#        are reported as not fitting (no script without --force), as the real image confirms.
# Usage: encode_acceptance.sh hdd|vcd PATH/TO/mpeg-corvane-cli
# Exits 77 (skipped) when ffmpeg, or for vcd vcdimager, is not installed.
set -u
what=$1
cli=$2
for tool in ffmpeg python3 $([ "$what" = vcd ] && echo vcdimager); do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d /tmp/corvane-encode-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Three clips of 20 s or more: moving noise (hard to compress, so the encoder works at its rate) and
# a tone. Names that a shell or ffmpeg would misread.
clips=("$work/Ep 1: Pilot's.mkv" "$work/-dash @home.mkv" "$work/three")
seconds=(20 23 27)
for i in 0 1 2; do
    ffmpeg -nostdin -hide_banner -loglevel error -f lavfi \
        -i "testsrc2=size=320x240:rate=25:duration=${seconds[$i]},noise=alls=25:allf=t" \
        -f lavfi -i "sine=frequency=$((440 + 110 * i)):duration=${seconds[$i]}" \
        -c:v mpeg4 -q:v 3 -c:a pcm_s16le -f matroska "file:${clips[$i]}" || { echo "FAIL: making clip $i"; exit 1; }
done

sum_sizes() { local total=0 f; for f in "$@"; do total=$((total + $(stat -c %s "$f"))); done; echo "$total"; }
percent() { python3 -c "print(f'{100 * $1 / $2:.2f}')"; }

# fit ... --ffmpeg into a fresh folder, run the script; echoes the folder.
encode() { # folder, fit arguments...
    local out=$1
    shift
    mkdir -p "$out"
    "$cli" fit --ffmpeg --out-dir "$out" "$@" >"$out.sh" 2>"$out.log" || { fail "fit $*: $(cat "$out.log")"; return 1; }
    sh "$out.sh" 2>"$out.ffmpeg.log" || { fail "script of fit $*: $(tail -3 "$out.ffmpeg.log")"; return 1; }
}

if [ "$what" = hdd ]; then
    for mode in svcd user mpeg1 mpeg2; do
        for size in 20 45; do
            out="$work/$mode-$size"
            encode "$out" --target hdd --mode "$mode" --mux 1.02 --media-size "$size" -- "${clips[@]}" || continue
            shopt -s nullglob
            files=("$out"/*.mpg)
            shopt -u nullglob
            [ ${#files[@]} -eq 3 ] || { fail "$mode $size MB: ${#files[@]} files"; continue; }
            room=$((size * 1048576))
            total=$(sum_sizes "${files[@]}")
            fill=$(percent "$total" "$room")
            echo "$mode on $size MB: $total of $room bytes, $fill %"
            [ "$total" -le "$room" ] || fail "$mode $size MB: the files exceed the room ($fill %)"
            python3 -c "import sys; sys.exit(0 if $total >= 0.95 * $room else 1)" || fail "$mode $size MB: only $fill % filled"
            "$cli" check --target hdd --media-size "$size" "${files[@]}" >/dev/null ||
                fail "$mode $size MB: check says the files do not fit"
        done
    done
fi

json_field() { python3 -c "import json,sys; print(json.load(open(sys.argv[1]))$2)" "$1"; }
author() { # folder: authors its .mpg files, in name order; echoes the image's sectors
    (cd "$1" && vcdimager -t vcd2 -c image.cue -b image.bin ./*.mpg >vcdimager.log 2>&1) || { echo -1; return; }
    echo $(($(stat -c %s "$1/image.bin") / 2352))
}

if [ "$what" = vcd ]; then
    # A plan at about the standard rate, as the classic room gives it; its image is predicted a little
    # over the disc, so only --force writes its script.
    out="$work/vcd"
    "$cli" fit --json --media-size 14 -- "${clips[@]}" >"$work/plan.json"
    predicted=$(json_field "$work/plan.json" "['Summary']['ImageSectors']")
    if encode "$out" --force --media-size 14 -- "${clips[@]}"; then
        real=$(author "$out")
        "$cli" check --json --media-size 14 "$out"/*.mpg >"$work/check.json"
        counted=$(json_field "$work/check.json" "['ImageSectors']")
        echo "VideoCD 14 MB: image $real sectors, check $counted, plan predicted $predicted ($(percent "$predicted" "$real") % of the image)"
        [ "$counted" = "$real" ] || fail "check counts $counted sectors, the image has $real"
        # The prediction: at most 2 % above the image and never below it by more than the ten
        # sectors the multiplexer puts before each stream.
        python3 -c "import sys; sys.exit(0 if $real - 30 <= $predicted <= 1.02 * $real else 1)" ||
            fail "the plan predicted $predicted sectors for an image of $real"
    fi

    # --authoring-exact: the image fits the disc and fills at least 99 % of it.
    out="$work/exact"
    if encode "$out" --authoring-exact --media-size 14 -- "${clips[@]}"; then
        real=$(author "$out")
        disc=$((14 * 512))
        echo "VideoCD 14 MB, authoring-exact: image $real of $disc sectors, $(percent "$real" "$disc") %"
        [ "$real" -gt 0 ] && [ "$real" -le "$disc" ] || fail "authoring-exact image of $real sectors on a disc of $disc"
        python3 -c "import sys; sys.exit(0 if $real >= 0.99 * $disc else 1)" || fail "authoring-exact fills only $real of $disc sectors"
    fi

    # 20 short tracks on a small disc: the classic room takes them, the image does not.
    ffmpeg -nostdin -hide_banner -loglevel error -i "file:${clips[2]}" -t 3 -c copy "$work/short.mkv"
    short=()
    for _ in $(seq 20); do short+=("$work/short.mkv"); done
    out="$work/short"
    "$cli" fit --json --media-size 12 -- "${short[@]}" >"$work/short.json" 2>/dev/null
    [ "$(json_field "$work/short.json" "['Summary']['ImageFits']")" = False ] ||
        fail "20 short tracks on 12 MB: the prediction says the image fits"
    "$cli" fit --check --media-size 12 -- "${short[@]}" >/dev/null 2>&1
    [ $? -eq 3 ] || fail "fit --check of 20 short tracks on 12 MB does not exit 3"
    "$cli" fit --ffmpeg --out-dir "$work" --media-size 12 -- "${short[@]}" >"$work/refused.sh" 2>/dev/null
    [ $? -eq 3 ] && [ ! -s "$work/refused.sh" ] || fail "fit --ffmpeg wrote a script for 20 short tracks on 12 MB"
    # --force writes it all the same: the real image confirms that it does not fit.
    if encode "$out" --force --media-size 12 -- "${short[@]}"; then
        "$cli" check --media-size 12 "$out"/*.mpg >/dev/null 2>&1
        [ $? -eq 3 ] || fail "check of 20 short tracks on 12 MB does not exit 3"
        real=$(author "$out")
        echo "20 tracks of 3 s on 12 MB: image $real of $((12 * 512)) sectors, $(percent "$real" $((12 * 512))) %"
        [ "$real" -gt $((12 * 512)) ] || fail "the real image of 20 short tracks ($real sectors) fits 12 MB"
    fi
fi

[ "$failures" -eq 0 ] && echo "encode acceptance ($what) passed"
exit "$failures"
