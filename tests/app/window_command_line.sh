#!/usr/bin/env bash
# The window's command line is read before the window system is touched: --help and --version work
# without a display, unknown options print the usage on the error stream and exit 2, and the window
# system's own options pass.
set -u
window=$1
failures=0
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

expect() { # description, expected exit code, expected stdout pattern, expected stderr pattern, arguments...
    local what=$1 code=$2 out_pattern=$3 err_pattern=$4
    shift 4
    local out err rc
    err=$(mktemp)
    out=$("$window" "$@" 2>"$err")
    rc=$?
    local err_ok=true
    if [ "$err_pattern" = EMPTY ]; then
        [ -s "$err" ] && err_ok=false
    else
        grep -qE "$err_pattern" "$err" || err_ok=false
    fi
    if [ "$rc" -ne "$code" ] || ! grep -qE "$out_pattern" <<<"$out" || [ "$err_ok" = false ]; then
        echo "FAIL: $what: exit $rc (wanted $code), stdout: $out, stderr: $(cat "$err")"
        failures=$((failures + 1))
    fi
    rm -f "$err"
}

expect "help" 0 '^Usage: mpeg-corvane \[--language English\|Japanese\]' EMPTY --help
expect "version" 0 '^mpeg-corvane 1\.08$' EMPTY --version
expect "help after a Qt option" 0 '^Usage:' EMPTY -platform offscreen --help
expect "unknown option" 2 '^$' "unknown option" --frobnicate
expect "unknown option after --language" 2 '^$' '^Usage:' --language English -x
expect "bad language" 2 '^$' "must be English or Japanese" --language Klingon
expect "missing language" 2 '^$' "a value is missing" --language
expect "a positional argument" 2 '^$' "unknown argument" plan.dat

[ "$failures" -eq 0 ] && echo "all window command-line checks passed"
exit "$failures"
