#!/usr/bin/env bash
# Set-up, build and run every test. Exits non-zero when anything fails.
# Under CI (CI=true) clang-tidy checks every source, the suite runs a second time built with
# AddressSanitizer and UndefinedBehaviorSanitizer (the "asan" presets of CMakePresets.json, with their
# options), and every fuzz target runs for a while.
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
    stage "clang-tidy"
    bash tools/clang-tidy.sh build

    stage "build with sanitizers"
    cmake --preset asan >/dev/null
    cmake --build --preset asan --parallel "$jobs"

    stage "tests with sanitizers"
    # The sanitizers' options and the tests left out are the test preset's.
    ctest --preset asan --parallel "$jobs"

    stage "fuzzing"
    bash tools/fuzz.sh 20
fi
stage "done"
