#!/usr/bin/env bash
# Start-up benchmark of the window: how long mpeg-corvane takes from its process start until its
# main window is on the screen, the CPU time and the peak memory it has used by then, each as a ratio
# to a bare window (corvane_bench_bare_window): one widget of the same size, without children, that
# paints every text the main window shows at start with QPainter in the same fonts. The texts, their
# places and fonts are read from the real window first (corvane_bench_window_texts), so the yardstick
# follows the window's captions and fonts as they are. Not a test: run it by hand after a Release
# build.
#
# Usage: bench/startup.sh [RUNS [BUILD_DIR]]     (default: 10 runs of each, BUILD_DIR=build)
#        CORVANE_BENCH_DEFAULT_INI=FILE bench/startup.sh ...   (each run starts with FILE as its
#        defaults file, linked, not copied: a huge one shows what the start-up reads of it)
#
# Each program runs under a private Xvfb with openbox, so its window is mapped the normal way
# (reparented into a frame, then the frame is mapped). An xev watching the root window stamps
# every event as it arrives; the time of the run is the MapNotify of the program's frame minus
# the moment the process was started. Peak memory is VmHWM of the process, read once the window
# has been up for a moment, before it is closed through the window manager. The CPU time the
# process has used by then (all its threads, ended ones included) varies far less than the
# wall-clock time on a busy machine.
set -u

repo=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-10}
build=${2:-$repo/build}
# shellcheck source=require_built.sh
source "$repo/bench/require_built.sh"
readonly kSettleSeconds=0.5 # after the map: the first paint and the events behind it
readonly kTimeTarget=1.2
readonly kMemoryTarget=1.15

[[ $runs =~ ^[1-9][0-9]*$ ]] || {
    echo "usage: $0 [RUNS [BUILD_DIR]]" >&2
    exit 2
}
require_built "$build" "$build/bin/mpeg-corvane" "$build/bench/corvane_bench_bare_window" \
    "$build/bench/corvane_bench_window_texts"
# shellcheck source=../tests/support/private_desktop.sh
source "$(dirname "$0")/../tests/support/private_desktop.sh"
require_tools Xvfb openbox xev xwininfo xprop wmctrl stdbuf python3

work=""
xvfb_pid=""
wm_pid=""
watch_pid=""
app_pid=""

cleanup() {
    stop_process "$app_pid"
    stop_process "$watch_pid"
    stop_process "$wm_pid"
    stop_process "$xvfb_pid"
    [ -n "$work" ] && rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

die() {
    echo "error: $*" >&2
    exit 1
}

wait_for() { # seconds, description, command...: polls the command every 20 ms
    local deadline=$((SECONDS + $1)) what=$2
    shift 2
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || die "timed out waiting for $what"
        sleep 0.02
    done
}

# A fresh copy of the build output, with the yardstick and its text lister beside the program.
work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-startup.XXXXXX") || die "cannot make a temporary folder"
mkdir -p "$work/app"
cp -a "$build/bin/." "$work/app/" || die "cannot copy $build/bin"
cp -a "$build/bench/corvane_bench_bare_window" "$build/bench/corvane_bench_window_texts" "$work/app/" ||
    die "cannot copy the bare window"
rm -rf "$work/app/data"
# The defaults of an earlier run: no first-run greeting.
printf '%s\r\n' '[HEAD]' 'MSize=702' 'AudioBit=224' 'Format=0' 'Byte=0' 'MPEG=0' 'ToolTip=0' 'UserConst=1' \
    'Language=Japanese' >"$work/default.ini"

start_private_desktop "$work" || die "no private desktop"

# The root window's structure events, each line stamped with the time it arrived.
events="$work/events.log"
: >"$events"
stamp_lines() { while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "$line"; done; }
# xev itself is the background job (stdbuf execs it), so stopping it ends the stamping too.
stdbuf -oL xev -root -event substructure </dev/null 2>/dev/null > >(stamp_lines >>"$events") &
watch_pid=$!
sleep 0.3

# The first client reparented after line FROM of the log, and the stamp of its frame's MapNotify:
# prints "CLIENT STAMP" once both are there.
map_of_first_client() {
    tail -n +"$1" "$events" | awk '
        prev ~ /ReparentNotify event/ && client == "" {
            for (i = 1; i <= NF; i++) {
                if ($i == "window") client = $(i + 1)
                if ($i == "parent") frame = $(i + 1)
            }
            sub(/,$/, "", client); sub(/,$/, "", frame)
        }
        prev ~ /MapNotify event/ && frame != "" {
            for (i = 1; i <= NF; i++) if ($i == "window") w = $(i + 1)
            sub(/,$/, "", w)
            if (w == frame) { print client, stamp; exit }
        }
        { prev = $0; if ($0 ~ / event, serial /) stamp = $1 }'
}

# pid: CPU time of the whole process so far, in ms, from its CPU-time clock (the kernel's nanosecond
# count): threads that have already ended count too, which the live threads' counters would miss.
cpu_ms() {
    python3 -c 'import sys, time; pid = int(sys.argv[1]); print("%.1f" % (time.clock_gettime(((~pid) << 3) | 2) * 1e3))' "$1"
}

fresh_settings() {
    rm -rf "$work/app/data"
    mkdir -p "$work/app/data"
    if [ -n "${CORVANE_BENCH_DEFAULT_INI:-}" ]; then
        ln -f "$CORVANE_BENCH_DEFAULT_INI" "$work/app/data/default.ini" 2>/dev/null ||
            cp "$CORVANE_BENCH_DEFAULT_INI" "$work/app/data/default.ini"
    else
        cp "$work/default.ini" "$work/app/data/default.ini"
    fi
}

# run NAME TITLE COMMAND...: one start; sets run_ms, run_cpu, run_kib, run_width, run_height.
run() {
    local name=$1 title=$2
    shift 2
    local from start result client stamp
    from=$(($(wc -l <"$events") + 1))
    fresh_settings

    start=$EPOCHREALTIME
    "$@" </dev/null >>"$work/$name.log" 2>&1 &
    app_pid=$!
    mapped() {
        kill -0 "$app_pid" 2>/dev/null || die "$name ended early; its output: $(cat "$work/$name.log")"
        result=$(map_of_first_client "$from")
        [ -n "$result" ]
    }
    wait_for 30 "the window of $name" mapped
    read -r client stamp <<<"$result"
    sleep "$kSettleSeconds"

    local got_title pid
    got_title=$(xwininfo -id "$client" 2>/dev/null | sed -n 's/^xwininfo: Window id: [^ ]* "\(.*\)"$/\1/p')
    pid=$(xprop -id "$client" _NET_WM_PID 2>/dev/null | awk '{print $NF}')
    [ "$got_title" = "$title" ] && [ "$pid" = "$app_pid" ] ||
        die "the window mapped during the run of $name is '$got_title' of process $pid, not '$title' of $app_pid"
    run_ms=$(awk -v a="$start" -v b="$stamp" 'BEGIN {printf "%.1f", (b - a) * 1000}')
    run_kib=$(awk '/^VmHWM:/ {print $2}' "/proc/$app_pid/status")
    run_cpu=$(cpu_ms "$app_pid")
    read -r run_width run_height < <(xwininfo -id "$client" | awk '/^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print w, h}')

    timeout 5 wmctrl -i -c "$client" >/dev/null 2>&1
    exited() { ! kill -0 "$app_pid" 2>/dev/null; }
    wait_for 10 "$name to exit after the close" exited
    wait "$app_pid" 2>/dev/null
    app_pid=""
}

# What the window shows at start, as it shows it on this desktop.
fresh_settings
"$work/app/corvane_bench_window_texts" "$work/app" "$work/texts.json" </dev/null \
    >"$work/texts.log" 2>&1 || die "cannot list the window's texts: $(cat "$work/texts.log")"
corvane=("$work/app/mpeg-corvane")
bare=("$work/app/corvane_bench_bare_window" "$work/texts.json")

# One unmeasured start of each warms the caches (files, fonts).
run corvane "MPEG Corvane" "${corvane[@]}"
corvane_size="${run_width}x${run_height}"
run bare "Bare Window" "${bare[@]}"
[ "${run_width}x${run_height}" = "$corvane_size" ] ||
    die "the bare window is ${run_width}x${run_height}, mpeg-corvane's $corvane_size"
texts=$(grep -c '"text"' "$work/texts.json")
echo "both windows are $corvane_size; the bare window paints the $texts texts mpeg-corvane shows at start"

corvane_ms=() corvane_cpu=() corvane_kib=() bare_ms=() bare_cpu=() bare_kib=()
measure_corvane() {
    run corvane "MPEG Corvane" "${corvane[@]}"
    corvane_ms+=("$run_ms") corvane_cpu+=("$run_cpu") corvane_kib+=("$run_kib")
    printf '  run %2d  mpeg-corvane %8.1f ms  (CPU %6.1f ms) %8d KiB\n' "$i" "$run_ms" "$run_cpu" "$run_kib"
}
measure_bare() {
    run bare "Bare Window" "${bare[@]}"
    bare_ms+=("$run_ms") bare_cpu+=("$run_cpu") bare_kib+=("$run_kib")
    printf '  run %2d  bare window  %8.1f ms  (CPU %6.1f ms) %8d KiB\n' "$i" "$run_ms" "$run_cpu" "$run_kib"
}
for ((i = 1; i <= runs; i++)); do
    # Alternate which goes first, so neither always follows the other.
    if ((i % 2)); then
        measure_corvane
        measure_bare
    else
        measure_bare
        measure_corvane
    fi
done

median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
fastest() { printf '%s\n' "$@" | sort -g | head -n1; }
cm=$(median "${corvane_ms[@]}")
bm=$(median "${bare_ms[@]}")
cf=$(fastest "${corvane_ms[@]}")
bf=$(fastest "${bare_ms[@]}")
cc=$(median "${corvane_cpu[@]}")
bc=$(median "${bare_cpu[@]}")
ck=$(median "${corvane_kib[@]}")
bk=$(median "${bare_kib[@]}")

echo
echo "$runs runs each: process start to its frame mapped (median, fastest); CPU time used once shown"
echo "(median; steadier than the wall clock on a busy machine); peak resident memory (median):"
awk -v cm="$cm" -v bm="$bm" -v cf="$cf" -v bf="$bf" -v cc="$cc" -v bc="$bc" -v ck="$ck" -v bk="$bk" \
    -v time_target="$kTimeTarget" -v memory_target="$kMemoryTarget" 'BEGIN {
    printf "  %-14s %14s %12s %10s %16s\n", "program", "start-up (ms)", "fastest (ms)", "CPU (ms)", "peak RSS (MiB)"
    printf "  %-14s %14.1f %12.1f %10.1f %16.1f\n", "mpeg-corvane", cm, cf, cc, ck / 1024
    printf "  %-14s %14.1f %12.1f %10.1f %16.1f\n", "bare window", bm, bf, bc, bk / 1024
    rt = cm / bm; rm = ck / bk
    printf "  %-14s %14.2f %12.2f %10.2f %16.2f\n", "ratio", rt, cf / bf, cc / bc, rm
    printf "  target: start-up at most %.2f times the bare window (%s), peak memory at most %.2f times (%s)\n",
        time_target, rt <= time_target ? "within" : "OVER", memory_target, rm <= memory_target ? "within" : "OVER"
}'
