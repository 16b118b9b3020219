#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every C++ source a configured build compiles (the
# compile commands of build/, or of BUILD_FOLDER), or over the FILEs given, several at a time. Prints what
# the checks find and exits non-zero when they find anything.
# Usage: tools/clang-tidy.sh [BUILD_FOLDER [FILE...]]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true

tool=$(command -v clang-tidy-14 || command -v clang-tidy || true)
[ -n "$tool" ] || { echo "clang-tidy is not installed (tools/setup.sh installs it)"; exit 1; }
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: configure first (tools/configure.sh)"; exit 1; }

files=("$@")
if [ ${#files[@]} -eq 0 ]; then
    # The project's own sources; the files the build generates (Qt's moc) are left out.
    root=$PWD
    mapfile -t files < <(grep -oE '"file": *"[^"]*"' "$build/compile_commands.json" | sed -E 's/.*"([^"]*)"$/\1/' |
        grep -F "$root/" | grep -vF "$(cd "$build" && pwd)/" | sort -u)
fi

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
status=0
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -I{} sh -c \
    'log="$1/$(printf %s "$3" | tr / _).log"; "$2" --quiet -p "$4" "$3" >"$log" 2>&1 || echo failed >>"$log.failed"' \
    sh "$logs" "$tool" {} "$build" || status=1
for log in "$logs"/*.log; do
    if [ -e "$log.failed" ]; then
        grep -v -E '^[0-9]+ warnings? generated\.$' "$log"
        status=1
    fi
done
echo "clang-tidy $("$tool" --version | sed -nE 's/.*LLVM version ([0-9.]+).*/\1/p') over ${#files[@]} files: $([ "$status" -eq 0 ] && echo "nothing found" || echo "findings above")"
exit "$status"
