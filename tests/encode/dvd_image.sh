#!/usr/bin/env bash
# Authors DVD-Video images of generated clips as the program will (dvdauthor: one title per file, a
# chapter every 5 minutes, no menu; genisoimage -dvd-video) and sets the image model beside them: the
# title sets' video files hold the streams byte for byte, the model counts the VOBUs dvdauthor finds,
# and its image is never under the real one and over it by at most two sectors a title set.
# Usage: dvd_image.sh PATH/TO/corvane_dvd_image_predict
# Exits 77 (skipped) when ffmpeg, ffprobe, dvdauthor or genisoimage is not installed.
set -u
predict=$1
for tool in ffmpeg ffprobe dvdauthor genisoimage; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d /tmp/corvane-dvd-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

clip() { # name, pal|ntsc, 4:3|16:9, seconds, lavfi source with SIZE and RATE, [ffmpeg options...]
    local name=$1 system=$2 aspect=$3 seconds=$4 source=$5 size=720x576 rate=25
    shift 5
    [ "$system" = ntsc ] && size=720x480 rate=30000/1001
    source=${source//SIZE/$size}
    ffmpeg -nostdin -hide_banner -loglevel error -threads 1 -f lavfi -i "${source//RATE/$rate}" \
        -f lavfi -i "sine=frequency=440:sample_rate=48000" -t "$seconds" -target "$system-dvd" \
        -aspect "$aspect" "$@" -threads 1 -f dvd -y "$work/$name.mpg" || { echo "FAIL: making $name"; exit 1; }
}

seconds_of() { ffprobe -v error -show_entries format=duration -of csv=p=0 "$1"; }

# author NAME SYSTEM FILE... [-- FILE...]: one title set per group of files.
author() {
    local name=$1 system=$2 file length mark args=() sets=1
    shift 2
    local xml="$work/$name.xml" dir="$work/$name" iso="$work/$name.iso" log="$work/$name.log"
    {
        echo '<dvdauthor><vmgm/><titleset><titles>'
        for file in "$@"; do
            if [ "$file" = -- ]; then
                echo '</titles></titleset><titleset><titles>'
                args+=(--)
                sets=$((sets + 1))
                continue
            fi
            length=$(seconds_of "$file")
            args+=("$file=$length")
            marks=0
            for ((mark = 300; $(python3 -c "print(int($mark < $length))") == 1; mark += 300)); do
                marks="$marks,$((mark / 3600)):$((mark / 60 % 60)):$((mark % 60))"
            done
            echo "<pgc><vob file=\"$file\" chapters=\"$marks\"/></pgc>"
        done
        echo '</titles></titleset></dvdauthor>'
    } >"$xml"
    VIDEO_FORMAT=${system^^} dvdauthor -o "$dir" -x "$xml" >"$log" 2>&1 || { fail "$name: dvdauthor: $(tail -3 "$log")"; return; }
    genisoimage -quiet -dvd-video -V "$name" -o "$iso" "$dir" >>"$log" 2>&1 || { fail "$name: genisoimage: $(tail -3 "$log")"; return; }

    local model
    model=$("$predict" "${args[@]}") || { fail "$name: the model refused the titles"; return; }
    local predicted real vobus found in=0 out=0 set=0 inputs=() f
    predicted=$(awk '/^sectors/ { print $2 }' <<<"$model")
    real=$(($(stat -c %s "$iso") / 2048))
    vobus=$(awk '/^vobus/ { n += $3 } END { print n }' <<<"$model")
    found=$(tr '\r' '\n' <"$log" | awk '/^STAT: fixed [0-9]+ VOBUs/ { n += $3 } END { print n }')
    echo "$name: $sets title sets; model $predicted sectors, image $real; $vobus VOBUs, dvdauthor $found"
    [ "$vobus" = "$found" ] || fail "$name: the model counts $vobus VOBUs, dvdauthor $found"
    [ "$predicted" -ge "$real" ] || fail "$name: the model ($predicted) is under the image ($real)"
    [ "$predicted" -le $((real + 2 * sets)) ] || fail "$name: the model ($predicted) is over the image ($real) by more than $((2 * sets))"
    # Each title set's video files hold its streams byte for byte.
    for file in "$@" --; do
        if [ "$file" != -- ]; then
            in=$((in + $(stat -c %s "$file")))
            continue
        fi
        set=$((set + 1))
        out=0
        for f in "$dir"/VIDEO_TS/VTS_$(printf %02d $set)_[1-9].VOB; do out=$((out + $(stat -c %s "$f"))); done
        [ "$in" = "$out" ] || fail "$name: title set $set holds $out bytes of video files for $in bytes of streams"
        in=0
    done
}

# PAL: a 4:3 set (test picture, noise, and five minutes and a bit of flat colour for a second
# chapter) and a 16:9 set; NTSC: one set of two titles.
clip test pal 4:3 3 "testsrc2=size=SIZE:rate=RATE"
clip noise pal 4:3 2 "color=c=gray:size=SIZE:rate=RATE,noise=alls=60:allf=t"
clip flat pal 4:3 301 "color=c=blue:size=SIZE:rate=RATE" -b:v 1000k
clip wide pal 16:9 3 "mandelbrot=size=SIZE:rate=RATE"
clip ntsc1 ntsc 16:9 4 "testsrc2=size=SIZE:rate=RATE"
clip ntsc2 ntsc 16:9 2 "mandelbrot=size=SIZE:rate=RATE"

author pal pal "$work/test.mpg" "$work/noise.mpg" "$work/flat.mpg" -- "$work/wide.mpg"
author ntsc ntsc "$work/ntsc1.mpg" "$work/ntsc2.mpg"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "every image as the model predicts"
