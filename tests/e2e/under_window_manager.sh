#!/usr/bin/env bash
# Runs a window test under its own X server and window manager, where windows get real frames.
#
# Usage: under_window_manager.sh PROGRAM [ARGUMENTS...]
set -u

[ $# -ge 1 ] || { echo "usage: under_window_manager.sh PROGRAM [ARGUMENTS...]" >&2; exit 2; }
xvfb_pid=""
wm_pid=""
work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-wm.XXXXXX") || exit 1
# shellcheck source=../support/private_desktop.sh
source "$(dirname "$0")/../support/private_desktop.sh"
cleanup() {
    stop_process "$wm_pid"
    stop_process "$xvfb_pid"
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

start_private_desktop "$work" || { echo "no private desktop" >&2; exit 1; }
"$@"
