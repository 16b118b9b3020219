#!/usr/bin/env bash
# Huge files benchmark: the start-up with a defaults file of SIZE_MB megabytes, and the load of a work
# file of SIZE_MB megabytes, each in several shapes (a real file followed by padding, a flood of tiny
# keys, one endless line, random bytes). Each case runs corvane_bench_large_files in a process of its
# own and shows its time and peak resident memory. Not a test: run it by hand after a Release build.
#
# Usage: bench/large_files.sh [SIZE_MB [BUILD_DIR]]     (default: 500 MB, BUILD_DIR=build)
#
# The program reads no more than 16 MiB of any file, so time and memory do not grow with SIZE_MB.
# The window's own start-up with such a defaults file: CORVANE_BENCH_DEFAULT_INI=FILE bench/startup.sh.
set -u

repo=$(cd "$(dirname "$0")/.." && pwd)
size_mb=${1:-500}
build=${2:-$repo/build}
# shellcheck source=require_built.sh
source "$repo/bench/require_built.sh"
readonly kTargetMs=1000 kTargetMiB=100

[[ $size_mb =~ ^[1-9][0-9]*$ ]] || {
    echo "usage: $0 [SIZE_MB [BUILD_DIR]]" >&2
    exit 2
}
bench="$build/bench/corvane_bench_large_files"
require_built "$build" "$bench"

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-large.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/app/data"
cp "$build/bin/language.ini" "$work/app/" || exit 1
bytes=$((size_mb * 1024 * 1024))

# fill SHAPE FILE: appends to FILE until it holds SIZE_MB megabytes, in the shape given.
fill() {
    local missing
    missing=$((bytes - $(stat -c %s "$2")))
    case $1 in
    pad_lines) yes "key=$(printf 'x%.0s' {1..90})" | head -c "$missing" ;;
    tiny_keys) seq -f 'k%.0f=1' 1 $((bytes / 8)) | head -c "$missing" ;;
    one_line) yes x | tr -d '\n' | head -c "$missing" ;;
    random_bytes) head -c "$missing" /dev/urandom ;;
    esac >>"$2"
}

crlf=$'\r\n'
defaults_head="[HEAD]${crlf}MSize=650${crlf}AudioBit=192${crlf}Format=0${crlf}Byte=0${crlf}MPEG=1${crlf}"
defaults_head+="ToolTip=0${crlf}UserConst=1${crlf}Language=English${crlf}Top=1500${crlf}Left=3000${crlf}"
work_head="[HEAD]${crlf}TITLE=Large${crlf}MSize=702${crlf}AllAudioBit=224${crlf}Format=0${crlf}Byte=0${crlf}"
work_head+="Frame=0${crlf}MPEG=0${crlf}UserConst=1${crlf}Number=70${crlf}[DATA]${crlf}"
for t in $(seq 0 69); do
    work_head+="$t=0,0,0,224,1800,0${crlf}"
done

failures=0
# run LABEL MODE PATH: one measured run; its line of the table.
run() {
    local label=$1 out ms mib
    out=$("$bench" "$2" "$3" 2>&1)
    ms=$(sed -n 's/^[a-z]*: \([0-9.]*\) ms.*/\1/p' <<<"$out")
    mib=$(sed -n 's/.*peak RSS \([0-9.]*\) MiB.*/\1/p' <<<"$out")
    if [ -z "$ms" ] || [ -z "$mib" ]; then
        printf '  %-44s %s\n' "$label" "$out"
        failures=$((failures + 1))
        return
    fi
    local verdict
    verdict=$(awk -v ms="$ms" -v mib="$mib" -v tms="$kTargetMs" -v tmib="$kTargetMiB" \
        'BEGIN {print (ms < tms && mib < tmib) ? "within" : "OVER"}')
    [ "$verdict" = within ] || failures=$((failures + 1))
    printf '  %-44s %10.1f %14.1f   %s   (%s)\n' "$label" "$ms" "$mib" "$verdict" "${out#*MiB, }"
}

echo "Files of $size_mb MB; targets: under $kTargetMs ms and $kTargetMiB MiB peak RSS per run"
printf '  %-44s %10s %14s\n' "case" "time (ms)" "peak RSS (MiB)"

ini="$work/app/data/default.ini"
for shape in pad_lines tiny_keys one_line random_bytes; do
    case $shape in
    pad_lines) printf '%s' "${defaults_head}[PADDING]${crlf}" >"$ini" ;;
    tiny_keys) printf '%s' "[HEAD]${crlf}" >"$ini" ;; # every lookup goes through the flood and finds nothing
    one_line) printf '%s' "${defaults_head}[PADDING]${crlf}value=" >"$ini" ;;
    random_bytes) : >"$ini" ;;
    esac
    fill "$shape" "$ini"
    run "start-up, default.ini: $shape" startup "$work/app"
done
rm -f "$ini"

dat="$work/work0.dat"
for shape in pad_lines tiny_keys one_line random_bytes; do
    case $shape in
    pad_lines) printf '%s' "${work_head}[PADDING]${crlf}" >"$dat" ;;
    tiny_keys) printf '%s' "[HEAD]${crlf}TITLE=Flood${crlf}" >"$dat" ;; # the count and the tracks lie past the cap
    one_line) : >"$dat" ;;                                              # the older form: its title never ends
    random_bytes) : >"$dat" ;;
    esac
    fill "$shape" "$dat"
    run "load, work file: $shape" load "$dat"
done

exit $((failures > 0))
