#!/usr/bin/env bash
# `check` beside the real authoring tools, on short clips encoded with ffmpeg for each disc:
#   VideoCD  vcdimager -t vcd2: check counts the image to the sector; a clip above the standard rate
#            gets the warning.
#   SVCD     vcdimager -t svcd: to the sector, for packs of 2324 bytes (-packetsize 2324 -scan_offset 1)
#            and for packs of 2048 (plain -f svcd, which check warns about).
#   DVD      dvdauthor, then genisoimage -dvd-video: check is never under the image and over it by at
#            most two sectors a title set (one set for each aspect).
# Usage: check_discs.sh PATH/TO/mpeg-corvane-cli
# Exits 77 (skipped) when ffmpeg, vcdimager, dvdauthor or genisoimage is not installed.
set -u
cli=$(realpath "$1")
for tool in ffmpeg vcdimager dvdauthor genisoimage python3; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d /tmp/corvane-check-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

clip() { # file, size, rate, audio sample rate, seconds, ffmpeg output options...
    local file=$1 size=$2 rate=$3 audio=$4 seconds=$5
    shift 5
    ffmpeg -nostdin -hide_banner -loglevel error -threads 1 -f lavfi -i "testsrc2=size=$size:rate=$rate" \
        -f lavfi -i "sine=frequency=440:sample_rate=$audio" -t "$seconds" "$@" -threads 1 -y "$file" 2>"$file.log" ||
        { echo "FAIL: making $file: $(tail -3 "$file.log")"; exit 1; }
}

json_field() { python3 -c "import json,sys; print(json.load(sys.stdin)$1)"; }

# vcd NAME TYPE TARGET EXPECTED-WARNING FILE...: vcdimager's image against check's count, and the
# warnings check gives (a text every file's warning holds, or none).
vcd() {
    local name=$1 type=$2 target=$3 warning=$4 real counted
    shift 4
    (cd "$work" && vcdimager -t "$type" -c "$name.cue" -b "$name.bin" "$@" >"$name.log" 2>&1) ||
        { fail "$name: vcdimager: $(tail -3 "$work/$name.log")"; return; }
    real=$(($(stat -c %s "$work/$name.bin") / 2352))
    counted=$("$cli" check --json --target "$target" "$@" 2>"$work/$name.err" | json_field "['ImageSectors']")
    echo "$name: vcdimager -t $type $real sectors, check --target $target $counted"
    [ "$counted" = "$real" ] || fail "$name: check counts $counted sectors, the image has $real"
    if [ -z "$warning" ]; then
        [ ! -s "$work/$name.err" ] || fail "$name: unexpected warning: $(cat "$work/$name.err")"
    elif [ "$(grep -c -F -- "$warning" "$work/$name.err")" != $# ]; then
        fail "$name: not every file warned '$warning': $(cat "$work/$name.err")"
    fi
}

cd "$work" || exit 1
clip v1.mpg 352x288 25 44100 4 -target pal-vcd
clip v2.mpg 352x288 25 44100 3 -target pal-vcd
clip fast.mpg 352x288 25 44100 4 -target pal-vcd -b:v 2000k -minrate:v 2000k -maxrate:v 2000k -bufsize:v 327680
clip s1.mpg 480x576 25 44100 4 -target pal-svcd -packetsize 2324 -scan_offset 1
clip s2.mpg 480x576 25 44100 3 -target pal-svcd -packetsize 2324 -scan_offset 1
clip p1.mpg 480x576 25 44100 4 -c:v mpeg2video -b:v 2000k -c:a mp2 -b:a 224k -ar 44100 -f svcd
clip p2.mpg 480x576 25 44100 3 -c:v mpeg2video -b:v 2000k -c:a mp2 -b:a 224k -ar 44100 -f svcd

vcd vcd vcd2 vcd "" v1.mpg v2.mpg
vcd vcd-fast vcd2 vcd "above the 75 of a standard VideoCD" fast.mpg
vcd svcd svcd svcd "" s1.mpg s2.mpg
vcd svcd-2048 svcd svcd "packs of 2048 bytes, each padded to a sector of 2324" p1.mpg p2.mpg

# DVD-Video: two 4:3 titles and a 16:9 one between them; the title sets as check makes them.
clip d1.mpg 720x576 25 48000 3 -target pal-dvd -aspect 4:3
clip d2.mpg 720x576 25 48000 4 -target pal-dvd -aspect 16:9
clip d3.mpg 720x576 25 48000 5 -target pal-dvd -aspect 4:3
chapters='chapters="0"'
cat >dvd.xml <<EOF
<dvdauthor><vmgm/>
<titleset><titles><pgc><vob file="d1.mpg" $chapters/></pgc><pgc><vob file="d3.mpg" $chapters/></pgc></titles></titleset>
<titleset><titles><pgc><vob file="d2.mpg" $chapters/></pgc></titles></titleset>
</dvdauthor>
EOF
if VIDEO_FORMAT=PAL dvdauthor -o dvd -x dvd.xml >dvd.log 2>&1 && genisoimage -quiet -dvd-video -o dvd.iso dvd >>dvd.log 2>&1; then
    real=$(($(stat -c %s dvd.iso) / 2048))
    "$cli" check --json --target dvd d1.mpg d2.mpg d3.mpg >dvd.json 2>dvd.err
    counted=$(json_field "['ImageSectors']" <dvd.json)
    sets=$(json_field "['TitleSets']" <dvd.json)
    echo "dvd: genisoimage -dvd-video $real sectors, check --target dvd $counted in $sets title sets"
    [ "$sets" = 2 ] || fail "dvd: check makes $sets title sets of a 16:9 title between two 4:3 ones"
    [ "$counted" -ge "$real" ] && [ "$counted" -le $((real + 2 * sets)) ] ||
        fail "dvd: check counts $counted sectors for an image of $real"
    [ ! -s dvd.err ] || fail "dvd: unexpected warning: $(cat dvd.err)"
else
    fail "dvd: authoring: $(tail -3 dvd.log)"
fi

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "check equals every image"
