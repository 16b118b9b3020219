#!/usr/bin/env bash
# Set-up, build and run every test. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/setup.sh
bash tools/configure.sh
ctest --test-dir build --output-on-failure --parallel "$(nproc)"
