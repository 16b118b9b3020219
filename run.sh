#!/usr/bin/env bash
# Set-up, build and start the window.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/setup.sh
bash tools/configure.sh --target mpeg-corvane mpeg-corvane-cli
exec ./build/bin/mpeg-corvane "$@"
