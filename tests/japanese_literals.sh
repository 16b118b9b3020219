#!/usr/bin/env bash
# Every Japanese text the program shows comes from its one table of fixed texts or from its data files,
# so that the English interface can have an English one for each. This check fails on a Japanese
# character (kana, kanji, CJK punctuation, full- and half-width forms) in any other file of the
# program: its sources, build files, tools and resources. The tests are not checked: they hold the
# Japanese texts they expect, to the byte.
# Usage: japanese_literals.sh ROOT
set -euo pipefail
cd "$1"
export LC_ALL=C.UTF-8

# The only files that may hold Japanese, each with the reason.
allowed=(
    core/FixedTexts.cpp                  # the table of the fixed texts, in Japanese and English
    core/AccessibleNames.cpp             # the controls' accessible names, in Japanese and English
    resources/language.ini               # data: the captions, tips and questions of each language
    resources/MPEGCorvane.html           # data: the help, in Japanese and English
    resources/worksample.dat             # data: the sample plan, with its Japanese title
    resources/linux/mpeg-corvane.desktop # data: the menu entry's Japanese name
)
folders=(app bench core form media platform settings ui work tools resources)
top_files=(CMakeLists.txt CMakePresets.json run.sh test.sh)

status=0
checked=0
while IFS= read -r -d '' file; do
    file=${file#./}
    checked=$((checked + 1))
    for ok in "${allowed[@]}"; do
        [ "$file" = "$ok" ] && continue 2
    done
    # -I passes over binary files (the icons).
    if hits=$(grep -nIP '[\x{3000}-\x{30FF}\x{31F0}-\x{31FF}\x{3400}-\x{4DBF}\x{4E00}-\x{9FFF}\x{F900}-\x{FAFF}\x{FF00}-\x{FFEF}]' "$file"); then
        while IFS= read -r hit; do
            echo "$file:$hit"
        done <<<"$hits"
        status=1
    fi
done < <(find "${folders[@]}" "${top_files[@]}" -type f -print0 2>/dev/null)

if [ "$status" -ne 0 ]; then
    echo "Japanese text outside the table of fixed texts (core/FixedTexts.cpp) and the data files: put it in the table"
elif [ "$checked" -eq 0 ]; then
    echo "no file checked under $1"
    status=1
else
    echo "no Japanese text in the $checked files checked outside the table and the data files"
fi
exit "$status"
