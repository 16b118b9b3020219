# Sourced by the scripts that run the real window: a private X server with a window manager, cut off
# from the caller's desktop. Sets DISPLAY, xvfb_pid and wm_pid.

# require_tools TOOL...: ends the script with a message naming the first tool that is not installed.
require_tools() {
    local tool
    for tool; do
        command -v "$tool" >/dev/null || {
            echo "error: $tool is not installed (tools/setup.sh installs it)" >&2
            exit 1
        }
    done
}

# stop_process PID: TERM, then KILL if it is still there after a second.
stop_process() {
    local pid=$1 i
    [ -n "$pid" ] || return 0
    kill -0 "$pid" 2>/dev/null || return 0
    kill -TERM "$pid" 2>/dev/null
    for i in $(seq 1 20); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 0
}

# start_private_desktop WORK: Xvfb on a free display (it picks the number and reports it once it
# accepts clients), then openbox; logs go to WORK. Gives 1 when either does not come up in 30 s (a
# shared machine under load can take that long).
start_private_desktop() {
    local work=$1 deadline
    mkdir -p "$work/home" "$work/runtime"
    chmod 700 "$work/runtime"
    # Nothing from the caller's desktop may leak in.
    export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb
    unset XAUTHORITY WAYLAND_DISPLAY XDG_CONFIG_HOME QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI \
        QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS

    # A number left by an earlier desktop in this folder must not be read before Xvfb writes its own.
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$work/display" </dev/null \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    deadline=$((SECONDS + 30))
    until grep -qE '^[0-9]+$' "$work/display" 2>/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || { echo "Xvfb did not report its display in 30 s" >&2; return 1; }
        sleep 0.02
    done
    export DISPLAY=":$(head -n1 "$work/display")"

    openbox --sm-disable </dev/null >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    deadline=$((SECONDS + 30))
    until kill -0 "$wm_pid" 2>/dev/null && timeout 2 wmctrl -m >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || {
            echo "openbox did not manage the screen in 30 s; its log:" >&2
            tail -n 20 "$work/openbox.log" >&2
            return 1
        }
        sleep 0.02
    done
}
