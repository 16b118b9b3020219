#!/usr/bin/env bash
# Set-up, build and run every test. Exits non-zero when anything fails.
# Under CI (CI=true) the whole suite runs a second time built with AddressSanitizer and
# UndefinedBehaviorSanitizer, and every fuzz target runs for a while.
set -euo pipefail
cd "$(dirname "$0")"

jobs=$(nproc)
stage_name=""
stage_start=$SECONDS
stage() { # name: ends the previous stage with its time and starts the next
    [ -n "$stage_name" ] && echo "== $stage_name: $((SECONDS - stage_start)) s"
    stage_name=$1
    stage_start=$SECONDS
    [ "$1" = "done" ] || echo "== $1"
}

stage "set-up"
bash tools/setup.sh

stage "build (Release)"
bash tools/configure.sh

stage "tests"
ctest --test-dir build --output-on-failure --parallel "$jobs"

if [ "${CI:-}" = "true" ]; then
    stage "build with sanitizers"
    # The sanitizer build is the "asan" preset of CMakePresets.json.
    cmake --preset asan >/dev/null
    cmake --build --preset asan --parallel "$jobs"

    stage "tests with sanitizers"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1 \
    LSAN_OPTIONS="suppressions=$PWD/tools/lsan-third-party.supp:print_suppressions=0" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir build-asan --output-on-failure --parallel "$jobs" -LE e2e

    stage "fuzzing"
    bash tools/fuzz.sh 20
fi
stage "done"
