#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and runs with, when any is missing.
# Used by run.sh and test.sh; safe to run again (it does nothing when all is present).
set -euo pipefail

packages=(
    # build
    g++ cmake ninja-build pkg-config clang-format clang-tidy git
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev
    # sanitizer and fuzz builds
    clang libclang-rt-14-dev
    # the JSON output of the command-line planner
    nlohmann-json3-dev
    # the window (libxcb1-dev: the window manager's frame before the window shows; qt6-translations-l10n:
    # Qt's own texts in Japanese)
    qt6-base-dev libxcb1-dev fonts-ipafont-gothic qt6-translations-l10n
    # the media length probe
    libavformat-dev libavcodec-dev libavutil-dev
    # the encode tests of the ffmpeg scripts `fit` writes, and the VideoCD, SVCD and DVD-Video images
    # they author
    ffmpeg vcdimager dvdauthor genisoimage
    # end-to-end tests of the real window (libsm-dev: a small session manager for the session's end)
    xvfb xauth openbox xdotool wmctrl x11-utils libsm-dev
    # the real window read over the accessibility bus, as a screen reader reads it
    dbus-daemon at-spi2-core python3-pyatspi
    # checks of the installed desktop entry and metainfo
    desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    sudo_cmd=()
elif command -v sudo >/dev/null 2>&1; then
    sudo_cmd=(sudo)
else
    echo "error: packages are missing (${missing[*]}) and this user is not root and has no sudo." >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
