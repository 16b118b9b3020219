#!/usr/bin/env bash
# mpeg-corvane --language keeps the language in the defaults file for later starts. When the data
# folder cannot be written, the window still opens in that language, and the program says on its error
# stream (and in a box) that the choice holds for this start only.
#
# Usage: window_language.sh PATH/TO/mpeg-corvane
set -u
window=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-language.XXXXXX")
app=$work/app
data=$app/data
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill -KILL "$app_pid" 2>/dev/null
    chmod -R u+w "$work"
    rm -rf "$work"
}
trap cleanup EXIT
export QT_QPA_PLATFORM=offscreen
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The program keeps its files beside itself: a copy of the build output, without its data folder.
mkdir -p "$app"
cp -a "$(dirname "$window")/." "$app/"

# not_kept DESCRIPTION: starts the window with --language English on the data folder the caller made,
# and waits for the report. A folder that root may write after all skips the case.
not_kept() {
    local what=$1 deadline=$((SECONDS + 20)) report
    report="could not be stored in $data/default.ini"
    : >"$work/err"
    "$app/mpeg-corvane" --language English </dev/null >"$work/out" 2>"$work/err" &
    app_pid=$!
    until grep -qF "$report" "$work/err"; do
        if grep -q '^Language=English' "$data/default.ini" 2>/dev/null; then
            echo "skipped: $what: the folder was written (its rights do not bind this user)"
            break
        fi
        if ! kill -0 "$app_pid" 2>/dev/null; then
            fail "$what: the program ended: $(cat "$work/err")"
            break
        fi
        if [ "$SECONDS" -ge "$deadline" ]; then
            fail "$what: no report on the error stream after 20 s: $(cat "$work/err")"
            break
        fi
        sleep 0.05
    done
    # The report comes from the running window, which stays open.
    if grep -qF "$report" "$work/err" && ! kill -0 "$app_pid" 2>/dev/null; then
        fail "$what: the window did not stay open"
    fi
    kill -KILL "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid=""
    chmod -R u+w "$app"
    rm -rf "$data"
}

# A data folder that nobody can create, root included: its name is taken by a regular file.
rm -rf "$data"
echo "not a folder" >"$data"
not_kept "the data folder's name is a file"

# A data folder without write rights, from an earlier start in Japanese.
mkdir "$data"
printf '[HEAD]\r\nToolTip=1\r\nLanguage=Japanese\r\n' >"$data/default.ini"
chmod a-w "$data" "$data/default.ini"
not_kept "a read-only data folder"

[ "$failures" -eq 0 ] && echo "every language that cannot be kept is reported"
exit "$failures"
