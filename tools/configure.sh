#!/usr/bin/env bash
# Configures and builds the project in build/ (Release, tests included).
# Arguments are passed to `cmake --build` (e.g. --target mpeg-corvane).
set -euo pipefail
cd "$(dirname "$0")/.."

generator=()
if command -v ninja >/dev/null 2>&1 && [ ! -f build/CMakeCache.txt ]; then
    generator=(-G Ninja)
fi

cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON
cmake --build build --parallel "$(nproc)" "$@"
