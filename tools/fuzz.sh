#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 20) from the seeds in
# tests/fuzz/corpus. A crash, a hang, a leak or a sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}

generator=()
[ -f build-fuzz/CMakeCache.txt ] || generator=(-G Ninja)
cmake -S . -B build-fuzz "${generator[@]}" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCORVANE_FUZZ=ON -DBUILD_TESTING=OFF -DCORVANE_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-fuzz --parallel "$(nproc)"

work=$(mktemp -d /tmp/corvane-fuzz-XXXXXX)
trap 'rm -rf "$work"' EXIT
status=0
for target in build-fuzz/tests/fuzz/fuzz_*; do
    name=${target##*/fuzz_}
    mkdir -p "$work/$name"
    # New inputs go to a scratch corpus; the committed seeds stay as they are.
    if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$work/" "$work/$name" "tests/fuzz/corpus/$name" >"$work/$name.log" 2>&1; then
        echo "fuzz $name: $(grep -o 'number_of_executed_units: [0-9]*' "$work/$name.log" | grep -o '[0-9]*') runs, no finding"
    else
        echo "fuzz $name: FAILED"
        tail -60 "$work/$name.log"
        status=1
    fi
done
exit $status
