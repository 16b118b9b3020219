#!/usr/bin/env bash
# The authoring builders driving the real tools, on short clips in a folder whose name holds a space,
# "&", "<", ">" and quotes (and a file whose name begins with "-"):
#   VideoCD and SVCD  vcdimager with the built arguments: no warning (the volume label and album id
#                     pass its character rules), one track per file, the cue names the bin, the
#                     volume label is the one built, and check counts the image to the sector;
#   DVD-Video         dvdauthor with the built control file (no VIDEO_FORMAT in the environment) and
#                     genisoimage with the built arguments, for a PAL disc of five titles in two sets
#                     (one 306 s long), an NTSC disc of two sets and a disc of 99 titles alternating
#                     between two sets: no warning, every title set in the disc's system, the titles
#                     play in the files' order (the disc's navigation commands followed from the
#                     first-play chain through each title's last command), the long title has a
#                     chapter at 5:00, and check is never under the image and over it by at most two
#                     sectors a title set.
# Usage: authoring.sh PATH/TO/corvane_authoring PATH/TO/mpeg-corvane-cli
# Exits 77 (skipped) when ffmpeg, ffprobe, vcdimager, dvdauthor, genisoimage or python3 is not installed.
set -u
author=$(realpath "$1")
cli=$(realpath "$2")
for tool in ffmpeg ffprobe vcdimager dvdauthor genisoimage python3; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d /tmp/corvane-authoring-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
src="$work/in & <\"odd\"> 'names'"
mkdir -p "$src"
cd "$work" || exit 1

clip() { # file, seconds, size, rate, audio sample rate, ffmpeg output options...
    local file=$1 seconds=$2 size=$3 rate=$4 audio=$5
    shift 5
    ffmpeg -nostdin -hide_banner -loglevel error -threads 1 -f lavfi -i "testsrc2=size=$size:rate=$rate" \
        -f lavfi -i "sine=frequency=440:sample_rate=$audio" -t "$seconds" "$@" -threads 1 -y "file:$file" ||
        { echo "FAIL: making $file"; exit 1; }
}

json_field() { python3 -c "import json,sys; print(json.load(sys.stdin)$1)"; }

# vcd NAME TYPE TITLE LABEL FILE...: a VideoCD (TYPE vcd) or SVCD (svcd) of the files, labelled LABEL.
vcd() {
    local name=$1 type=$2 title=$3 label=$4 args real counted
    shift 4
    "$author" "$type" "$name" "$title" "$@" >"$name.args" || { fail "$name: no arguments"; return; }
    mapfile -t args <"$name.args"
    "${args[@]}" >"$name.log" 2>&1 || { fail "$name: vcdimager: $(tail -3 "$name.log")"; return; }
    ! grep -i "warn" "$name.log" || fail "$name: vcdimager warns"
    real=$(($(stat -c %s "$name.bin") / 2352))
    counted=$("$cli" check --json --target "$type" -- "$@" | json_field "['ImageSectors']")
    echo "$name: vcdimager $real sectors, check $counted"
    [ "$counted" = "$real" ] || fail "$name: check counts $counted sectors, the image has $real"
    grep -q "^FILE \"$name.bin\" BINARY" "$name.cue" || fail "$name: the cue does not name $name.bin: $(head -1 "$name.cue")"
    [ "$(grep -c "TRACK" "$name.cue")" = $(($# + 1)) ] || fail "$name: not one track per file and the data track"
    # The primary volume descriptor: sector 16, its data 24 bytes in, the label at 40.
    python3 - "$name.bin" "$label" <<'PY' || fail "$name: volume label"
import sys
with open(sys.argv[1], "rb") as f:
    f.seek(16 * 2352 + 24)
    pvd = f.read(2048)
label = pvd[40:72].decode("ascii").rstrip()
print(f"volume label {label!r}")
sys.exit(0 if label == sys.argv[2] else 1)
PY
}

clip "$src/-v1.mpg" 2 352x288 25 44100 -target pal-vcd
clip "$src/v2.mpg" 3 352x288 25 44100 -target pal-vcd
clip "$src/s1.mpg" 2 480x576 25 44100 -target pal-svcd -packetsize 2324 -scan_offset 1
clip "$src/s2.mpg" 3 480x576 25 44100 -target pal-svcd -packetsize 2324 -scan_offset 1
vcd vcd vcd "Summer holiday, 2024!" SUMMER_HOLIDAY_2024 "$src/-v1.mpg" "$src/v2.mpg"
vcd svcd svcd "-V évasion" V_VASION "$src/s1.mpg" "$src/s2.mpg"

# dvd NAME SYSTEM TITLE LABEL FILE...: a DVD-Video of the files, in title sets by picture size and
# aspect as check makes them.
dvd() {
    local name=$1 system=$2 title=$3 label=$4 file key keys=() sets=() titles=() args real counted count
    shift 4
    for file in "$@"; do
        key=$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height,display_aspect_ratio -of csv=p=0 "$file")
        local set=0
        while [ "$set" -lt "${#keys[@]}" ] && [ "${keys[$set]}" != "$key" ]; do set=$((set + 1)); done
        [ "$set" -lt "${#keys[@]}" ] || keys+=("$key")
        sets+=("$set")
        titles+=("$file=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$file")=$set")
    done
    "$author" dvd "$system" "${titles[@]}" >"$name.xml" || { fail "$name: no control file"; return; }
    "$author" dvdauthor "$work/$name" "$work/$name.xml" >"$name.args" || { fail "$name: no dvdauthor arguments"; return; }
    mapfile -t args <"$name.args"
    env -u VIDEO_FORMAT "${args[@]}" >"$name.log" 2>&1 || { fail "$name: dvdauthor: $(tail -3 "$name.log")"; return; }
    ! grep -i "^WARN" "$name.log" || fail "$name: dvdauthor warns"
    "$author" iso "$work/$name" "$name" "$title" >"$name.iso.args" || { fail "$name: no genisoimage arguments"; return; }
    mapfile -t args <"$name.iso.args"
    "${args[@]}" >"$name.iso.log" 2>&1 || { fail "$name: genisoimage: $(tail -3 "$name.iso.log")"; return; }
    real=$(($(stat -c %s "$name.iso") / 2048))
    "$cli" check --json --target dvd -- "$@" >"$name.json" || { fail "$name: check"; return; }
    counted=$(json_field "['ImageSectors']" <"$name.json")
    count=$(json_field "['TitleSets']" <"$name.json")
    echo "$name: genisoimage $real sectors, check $counted in $count title sets"
    [ "$count" = "${#keys[@]}" ] || fail "$name: check makes $count title sets, the authoring ${#keys[@]}"
    [ "$counted" -ge "$real" ] && [ "$counted" -le $((real + 2 * count)) ] ||
        fail "$name: check counts $counted sectors for an image of $real"
    python3 - "$name" "$system" "$label" "${sets[*]}" <<'PY' || fail "$name: the disc does not play as authored"
import struct, sys
name, system, label, sets = sys.argv[1], sys.argv[2], sys.argv[3], [int(s) for s in sys.argv[4].split()]
problems = []
def ifo(n):
    return open(f"{name}/VIDEO_TS/{'VIDEO_TS' if n == 0 else f'VTS_{n:02d}_0'}.IFO", "rb").read()
u16 = lambda b, at: struct.unpack(">H", b[at:at + 2])[0]
u32 = lambda b, at: struct.unpack(">I", b[at:at + 4])[0]
def commands(b, pgc, part):  # part 0: pre, 1: post
    table = pgc + u16(b, pgc + 0xE4)
    if table == pgc:
        return []
    pre, post = u16(b, table), u16(b, table + 2)
    first, count = (0, pre) if part == 0 else (pre, post)
    return [b[table + 8 + 8 * i:table + 16 + 8 * i] for i in range(first, first + count)]
vmg = ifo(0)
tt = 2048 * u32(vmg, 0xC4)
disc_titles = [(vmg[tt + 8 + 12 * i + 6], vmg[tt + 8 + 12 * i + 7]) for i in range(u16(vmg, tt))]
menus = []
if u32(vmg, 0xC8):
    ut = 2048 * u32(vmg, 0xC8)
    lu = ut + u32(vmg, ut + 8 + 4)
    menus = [lu + u32(vmg, lu + 8 + 8 * i + 4) for i in range(u16(vmg, lu))]
def title_pgc(vts, ttn):
    b = ifo(vts)
    pgcit = 2048 * u32(b, 0xCC)
    for i in range(u16(b, pgcit)):
        if b[pgcit + 8 + 8 * i] & 0x7F == ttn:
            return b, pgcit + u32(b, pgcit + 8 + 8 * i + 4)
    raise SystemExit(f"no chain for title {ttn} of set {vts}")
played, code, vts = [], commands(vmg, 0x400, 0), None
for _ in range(1000):
    if not code:
        problems.append(f"playback ends without an exit after {played}")
        break
    c = code.pop(0)
    if c[0] != 0x30 or c[1] & 0xF0:
        problems.append(f"unexpected command {c.hex()}")
        break
    kind = c[1] & 0x0F
    if kind == 1:  # exit
        break
    if kind in (2, 3):  # a title of the disc, or of the current title set
        vts, ttn = disc_titles[(c[5] & 0x7F) - 1] if kind == 2 else (vts, c[5] & 0x7F)
        played.append((vts, ttn))
        b, pgc = title_pgc(vts, ttn)
        code = commands(b, pgc, 1)
    elif kind == 8 and c[5] >> 6 == 3:  # a call of a chain of the disc's manager
        code = commands(vmg, menus[((c[2] & 0x7F) << 8 | c[3]) - 1], 0)
    else:
        problems.append(f"unexpected command {c.hex()}")
        break
expected, seen = [], {}
for s in sets:
    seen[s] = seen.get(s, 0) + 1
    expected.append((s + 1, seen[s]))
if played != expected:
    problems.append(f"plays {played}, not {expected}")
for n in range(1, max(sets) + 2):
    b = ifo(n)
    if (b[0x200] >> 4) & 3 != (1 if system == "pal" else 0):
        problems.append(f"title set {n} is not {system}")
    pgcit = 2048 * u32(b, 0xCC)
    for i in range(u16(b, pgcit)):
        pgc = pgcit + u32(b, pgcit + 8 + 8 * i + 4)
        h, m, s = (int(f"{x:02x}") for x in b[pgc + 4:pgc + 7])
        if b[pgc + 2] != (2 if 300 < 3600 * h + 60 * m + s <= 600 else 1):
            problems.append(f"title set {n}, title {i + 1} of {h}:{m:02d}:{s:02d}: {b[pgc + 2]} chapters")
iso = open(f"{name}.iso", "rb").read(17 * 2048)
if iso[16 * 2048 + 40:16 * 2048 + 72].decode("ascii").rstrip() != label:
    problems.append(f"volume label {iso[16 * 2048 + 40:16 * 2048 + 72]!r}")
print(f"{name}: plays {len(played)} titles in order" if not problems else "; ".join(problems))
sys.exit(1 if problems else 0)
PY
}

clip "$src/a.mpg" 2 720x576 25 48000 -target pal-dvd -aspect 4:3
clip "$src/b.mpg" 3 720x576 25 48000 -target pal-dvd -aspect 16:9
clip "$src/c.mpg" 4 720x576 25 48000 -target pal-dvd -aspect 4:3
clip "$src/e.mpg" 5 720x576 25 48000 -target pal-dvd -aspect 16:9
# 306 s at a low rate: 5 s looped into one stream.
clip still.mpg 5 720x576 25 48000 -target pal-dvd -aspect 4:3 -b:v 300k -b:a 64k
ffmpeg -nostdin -hide_banner -loglevel error -stream_loop 60 -i still.mpg -c copy -target pal-dvd -y "file:$src/long.mpg" ||
    { echo "FAIL: making long.mpg"; exit 1; }
clip "$src/n1.mpg" 2 720x480 30000/1001 48000 -target ntsc-dvd -aspect 16:9
clip "$src/n2.mpg" 3 720x480 30000/1001 48000 -target ntsc-dvd -aspect 4:3
clip "$src/x1.mpg" 1 720x576 25 48000 -target pal-dvd -aspect 4:3
clip "$src/x2.mpg" 1 720x576 25 48000 -target pal-dvd -aspect 16:9

dvd pal pal "Les vacances d'été" LES_VACANCES_D_T "$src/a.mpg" "$src/b.mpg" "$src/c.mpg" "$src/long.mpg" "$src/e.mpg"
dvd ntsc ntsc "" DVD_VIDEO "$src/n1.mpg" "$src/n2.mpg"
alternating=()
# dvdauthor authors a file named twice once: a link of its own for each title.
for ((i = 0; i < 99; i++)); do
    ln -s "x$((i % 2 + 1)).mpg" "$src/t$i.mpg"
    alternating+=("$src/t$i.mpg")
done
dvd many pal "99 titles" 99_TITLES "${alternating[@]}"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "every image is authored from the built arguments, plays in order and is counted by check"
