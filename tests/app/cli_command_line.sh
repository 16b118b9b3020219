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

[ "$failures" -eq 0 ] && echo "all command-line checks passed"
exit "$failures"
