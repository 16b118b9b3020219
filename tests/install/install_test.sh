#!/usr/bin/env bash
# Installs into a temporary prefix and runs both executables from there: the resources come from
# share/mpeg-corvane and the data folder lands in $XDG_DATA_HOME/mpeg-corvane/data, not beside bin/.
set -u
build=$1
work=$(mktemp -d /tmp/corvane-install-XXXXXX)
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install"; }

for f in bin/mpeg-corvane bin/mpeg-corvane-cli share/mpeg-corvane/language.ini share/mpeg-corvane/worksample.dat \
         share/mpeg-corvane/MPEGCorvane.html share/mpeg-corvane/MPEGCorvane-window-ja.png \
         share/mpeg-corvane/MPEGCorvane-window-en.png \
         share/applications/mpeg-corvane.desktop share/metainfo/net.mpegcorvane.MpegCorvane.metainfo.xml \
         share/icons/hicolor/scalable/apps/mpeg-corvane.svg share/icons/hicolor/48x48/apps/mpeg-corvane.png; do
    [ -e "$prefix/$f" ] || fail "missing $f"
done
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/mpeg-corvane.desktop" || fail "desktop entry"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$prefix/share/metainfo/net.mpegcorvane.MpegCorvane.metainfo.xml" >/dev/null ||
        fail "metainfo"
fi

"$prefix/bin/mpeg-corvane-cli" plan "$prefix/share/mpeg-corvane/worksample.dat" | grep -q '^Title: ' ||
    fail "the installed command line does not load the installed sample"

# The window on its first run creates the defaults file in the user's data folder.
export XDG_DATA_HOME=$work/xdg
QT_QPA_PLATFORM=offscreen "$prefix/bin/mpeg-corvane" </dev/null >"$work/window.log" 2>&1 &
app_pid=$!
for _ in $(seq 1 100); do
    [ -f "$XDG_DATA_HOME/mpeg-corvane/data/default.ini" ] && break
    sleep 0.1
done
[ -f "$XDG_DATA_HOME/mpeg-corvane/data/default.ini" ] || { cat "$work/window.log"; fail "no defaults file in \$XDG_DATA_HOME"; }
[ -e "$prefix/bin/data" ] && fail "a data folder appeared beside the installed executable"
grep -q 'Language=Japanese' "$XDG_DATA_HOME/mpeg-corvane/data/default.ini" || fail "defaults file content"
echo "installed layout works"
