#!/usr/bin/env bash
# The real window under its own X server, session bus and accessibility bus, read as a screen reader
# reads it (screen_reader.py): every control it offers has a name of its own, the options are radio
# buttons, the focus sink is not there, and a page chosen through the reader renames the rows.
# Skipped (77) when the accessibility bus or its Python binding is not installed.
#
# Usage: screen_reader.sh PATH/TO/mpeg-corvane [FOLDER_FOR_FAILURE_ARTIFACTS]
set -u

app_binary=${1:?usage: screen_reader.sh PATH/TO/mpeg-corvane [FOLDER_FOR_FAILURE_ARTIFACTS]}
artifacts=${2:-${TMPDIR:-/tmp}}
script=screen_reader
readonly kLauncher=/usr/libexec/at-spi-bus-launcher
readonly kPython=/usr/bin/python3
checker="$(cd "$(dirname "$0")" && pwd)/screen_reader.py"

if ! command -v dbus-daemon >/dev/null || [ ! -x "$kLauncher" ] || ! "$kPython" -c 'import pyatspi' 2>/dev/null; then
    echo "$script: skipped: dbus, at-spi2-core or python3-pyatspi is not installed (tools/setup.sh installs them)"
    exit 77
fi

# shellcheck source=real_window.sh
source "$(dirname "$0")/real_window.sh"

dbus_pid=""
launcher_pid=""
stop_buses() {
    stop_process "$app_pid"
    stop_process "$launcher_pid"
    stop_process "$dbus_pid"
    cleanup
}
trap stop_buses EXIT

step="X server and window manager"
prepare_program "$app_binary"
fresh_data
sed -i 's/^Language=Japanese/Language=English/' "$data/default.ini"

step="session bus and accessibility bus"
dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/bus" </dev/null >"$work/dbus.log" 2>&1 &
dbus_pid=$!
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus"
wait_for 10 "the session bus" test -S "$work/bus"
"$kLauncher" --launch-immediately </dev/null >"$work/launcher.log" 2>&1 &
launcher_pid=$!

step="the window on the accessibility bus"
start_program QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
timeout 90 "$kPython" "$checker" "$app_pid" >"$work/reader.txt" 2>&1 ||
    fail "$(cat "$work/reader.txt")"
log "passed"
