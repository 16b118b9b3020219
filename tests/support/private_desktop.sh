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
# accepts clients), then openbox; logs go to WORK. Gives 1 when they do not come up in 30 s (a shared
# machine under load can take that long). An openbox that ends at once, unable to reach the new
# display, is started again, and an X server that ended is replaced, within the same 30 s.
start_private_desktop() {
    local work=$1 deadline
    mkdir -p "$work/home" "$work/runtime"
    chmod 700 "$work/runtime"
    # Nothing from the caller's desktop may leak in.
    export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb
    unset XAUTHORITY WAYLAND_DISPLAY XDG_CONFIG_HOME QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI \
        QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS

    deadline=$((SECONDS + 30))
    xvfb_pid="" wm_pid=""
    until [ -n "$wm_pid" ] && kill -0 "$wm_pid" 2>/dev/null && timeout 2 wmctrl -m >/dev/null 2>&1; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "the private desktop did not come up in 30 s; the logs of Xvfb and openbox:" >&2
            tail -n 10 "$work/xvfb.log" "$work/openbox.log" >&2 2>/dev/null
            return 1
        fi
        if [ -z "$xvfb_pid" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
            start_x_server "$work" "$deadline" || return 1
            wm_pid=""
        fi
        if [ -z "$wm_pid" ] || ! kill -0 "$wm_pid" 2>/dev/null; then
            openbox --sm-disable </dev/null >>"$work/openbox.log" 2>&1 &
            wm_pid=$!
        fi
        sleep 0.05
    done
}

# start_x_server WORK DEADLINE: a new Xvfb; DISPLAY names it once it accepts clients.
start_x_server() {
    local work=$1 deadline=$2
    # A number left by an earlier desktop in this folder must not be read before Xvfb writes its own.
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$work/display" </dev/null \
        >>"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    until grep -qE '^[0-9]+$' "$work/display" 2>/dev/null; do
        if [ "$SECONDS" -ge "$deadline" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
            echo "Xvfb did not report its display; its log:" >&2
            tail -n 10 "$work/xvfb.log" >&2 2>/dev/null
            return 1
        fi
        sleep 0.02
    done
    export DISPLAY=":$(head -n1 "$work/display")"
}
