#!/usr/bin/env bash
# Every C++ source of the project is formatted by the project's .clang-format, with clang-format 14: other
# major versions format some constructs differently, so their verdict means nothing here. With another
# version the check is skipped (exit 77), and under CI (CI=true) it fails, saying so.
# Usage: format_check.sh ROOT [CLANG_FORMAT]
set -euo pipefail
cd "$1"
readonly kMajor=14
readonly kSkipped=77

tool=${2:-}
if [ -z "$tool" ]; then
    tool=$(command -v clang-format-$kMajor || command -v clang-format || true)
fi
refuse() {
    echo "$*; the format check needs clang-format $kMajor (tools/setup.sh installs it on Debian 12)"
    [ "${CI:-}" = "true" ] && exit 1
    exit $kSkipped
}
[ -n "$tool" ] && [ -x "$(command -v "$tool")" ] || refuse "no clang-format found"
version=$("$tool" --version)
major=$(sed -nE 's/.*clang-format version ([0-9]+)\..*/\1/p' <<<"$version")
[ "$major" = "$kMajor" ] || refuse "$tool is version ${major:-unknown} ($version)"

mapfile -t files < <(git ls-files -co --exclude-standard -- '*.cpp' '*.h' 2>/dev/null || find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
"$tool" --dry-run --Werror "${files[@]}"
echo "${#files[@]} files formatted by clang-format $major"
