#!/usr/bin/env bash
# The command line of mpeg-corvane-cli: --version, --help, and exit code 2 for what it does not know.
set -u
cli=$1
failures=0

expect() { # description, expected exit code, pattern on stdout+stderr, command...
    local what=$1 code=$2 pattern=$3
    shift 3
    local out rc
    out=$("$@" 2>&1)
    rc=$?
    if [ "$rc" -ne "$code" ] || ! grep -qE "$pattern" <<<"$out"; then
        echo "FAIL: $what: exit $rc (wanted $code), output: $out"
        failures=$((failures + 1))
    fi
}

expect "version" 0 '^mpeg-corvane-cli 1\.08$' "$cli" --version
expect "help" 0 '^Usage: mpeg-corvane-cli' "$cli" --help
expect "no argument" 2 '^Usage:' "$cli"
expect "unknown option" 2 "unknown command '--frobnicate'" "$cli" --frobnicate
expect "help lists author" 0 '^  author ' "$cli" --help
expect "author help" 0 '^Usage: mpeg-corvane-cli author --target' "$cli" author --help

# author's bad arguments: exit 2 and a message naming what is wrong, before any file is looked at.
while IFS='|' read -r what pattern args; do
    read -ra words <<<"$args"
    expect "author: $what" 2 "^mpeg-corvane-cli author: $pattern" "$cli" author "${words[@]}"
done <<'CASES'
no target|--target is missing|--media-size 5 a.mkv
unknown target|--target|--target cd --media-size 5 a.mkv
out without a folder|--out: a value is missing|--target vcd --media-size 5 a.mkv --out
title without a value|--title: a value is missing|--target vcd a.mkv --title
fit's script option|--ffmpeg: not an option of author|--target vcd --ffmpeg a.mkv
a work file|--save: not an option of author|--target vcd --save x.mpgcorvane a.mkv
unknown option|--frobnicate: unknown option|--target vcd --frobnicate a.mkv
no file|no file given|--target vcd --media-size 5
CASES

[ "$failures" -eq 0 ] && echo "all command-line checks passed"
exit "$failures"
