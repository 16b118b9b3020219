#!/usr/bin/env bash
# The help document as shipped beside the executables: a self-contained HTML5 file in UTF-8 with LF
# line ends, a Tutorial in both language parts, internal links that all land, nothing fetched from
# outside (no scripts, no external links or sources), and pictures of the window in each language part
# from small PNG files shipped beside it.
#
# Usage: check_help.sh PATH/TO/MPEGCorvane.html
set -u

help_file=$1
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

if [ ! -s "$help_file" ]; then
    echo "FAIL: $help_file is missing or empty"
    exit 1
fi

# Encoding and line ends.
iconv -f UTF-8 -t UTF-8 "$help_file" >/dev/null 2>&1 || fail "not valid UTF-8"
[ "$(head -c 3 "$help_file" | od -An -tx1 | tr -d ' ')" != "efbbbf" ] || fail "starts with a byte order mark"
! grep -q $'\r' "$help_file" || fail "has CR characters (line ends must be LF)"

# Head.
first_line=$(head -n 1 "$help_file")
[ "${first_line,,}" = "<!doctype html>" ] || fail "first line is '$first_line', not the HTML5 doctype"
grep -qiE '<html[^>]* lang="[a-z]{2}"' "$help_file" || fail "<html> has no lang attribute"
grep -qiE '<meta charset="utf-8">' "$help_file" || fail "no <meta charset=\"utf-8\">"
grep -qiE '<title>[^<]+</title>' "$help_file" || fail "no <title>"

# Both language parts, each with its Tutorial.
for part in ja en; do
    grep -qE "<section[^>]* id=\"$part\"[^>]* lang=\"$part\"" "$help_file" || fail "no <section id=\"$part\" lang=\"$part\">"
done
grep -qE '<h2 id="tutorial">[^<]*Tutorial' "$help_file" || fail "no English heading <h2 id=\"tutorial\"> with the word Tutorial"
grep -qE '<h2 id="ja-tutorial">[^<]*Tutorial' "$help_file" || fail "no Japanese heading <h2 id=\"ja-tutorial\"> with the word Tutorial"
# The English Tutorial lies inside the English part, the Japanese one inside the Japanese part.
line_of() { grep -nE "$1" "$help_file" | head -n 1 | cut -d: -f1; }
ja_start=$(line_of '<section[^>]* id="ja"')
en_start=$(line_of '<section[^>]* id="en"')
ja_tutorial=$(line_of '<h2 id="ja-tutorial">')
en_tutorial=$(line_of '<h2 id="tutorial">')
if [ -n "$ja_start" ] && [ -n "$en_start" ] && [ -n "$ja_tutorial" ] && [ -n "$en_tutorial" ]; then
    if [ "$ja_start" -lt "$en_start" ]; then
        { [ "$ja_tutorial" -gt "$ja_start" ] && [ "$ja_tutorial" -lt "$en_start" ] && [ "$en_tutorial" -gt "$en_start" ]; } ||
            fail "a Tutorial heading lies outside its language part"
    else
        { [ "$en_tutorial" -gt "$en_start" ] && [ "$en_tutorial" -lt "$ja_start" ] && [ "$ja_tutorial" -gt "$ja_start" ]; } ||
            fail "a Tutorial heading lies outside its language part"
    fi
fi

# Every id is unique, and every internal link has its target.
ids=$(grep -oE ' id="[^"]*"' "$help_file" | sed -E 's/ id="([^"]*)"/\1/' | sort)
duplicates=$(uniq -d <<<"$ids")
[ -z "$duplicates" ] || fail "ids used more than once: $(tr '\n' ' ' <<<"$duplicates")"
while IFS= read -r target; do
    [ -n "$target" ] || continue
    grep -qxF -- "$target" <<<"$ids" || fail "link href=\"#$target\" has no element with id=\"$target\""
done < <(grep -oE 'href="#[^"]*"' "$help_file" | sed -E 's/href="#([^"]*)"/\1/' | sort -u)
grep -q 'href="#"' "$help_file" && fail "an empty link href=\"#\""

# Self-contained: links stay inside the document, nothing is loaded from anywhere.
external=$(grep -noiE 'href="[^#][^"]*"|href=[^"]' "$help_file")
[ -z "$external" ] || fail "links that leave the document: $external"
grep -qiE '<script|<link|<iframe|<object|<embed' "$help_file" && fail "has a script, link, frame or object element"
# Pictures of the window: <img> elements alone load a source, a small PNG file shipped beside the
# document, with its text alternative and its size; each language part shows its own.
help_dir=$(dirname "$help_file")
other_sources=$(grep -noiE '<[a-z]+ [^>]*\bsrc=' "$help_file" | grep -viE '^[0-9]+:<img ')
[ -z "$other_sources" ] || fail "an element other than <img> loads a source: $other_sources"
ja_pictures=0
en_pictures=0
while IFS=: read -r line img; do
    src=$(sed -nE 's/.* src="([^"]*)".*/\1/p' <<<"$img")
    if [[ ! "$src" =~ ^[A-Za-z0-9._-]+\.png$ ]]; then
        fail "line $line: the picture '$src' is no PNG file beside the document"
        continue
    fi
    if [ ! -f "$help_dir/$src" ]; then
        fail "line $line: the picture $src is not beside the document"
    elif [ "$(head -c 8 "$help_dir/$src" | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
        fail "line $line: $src is no PNG image"
    elif [ "$(stat -c %s "$help_dir/$src")" -gt 65536 ]; then
        fail "line $line: $src takes $(stat -c %s "$help_dir/$src") bytes, more than 64 KiB"
    fi
    grep -qE ' alt="[^"]+"' <<<"$img" || fail "line $line: the picture $src has no alt text"
    grep -qE ' width="[0-9]+" height="[0-9]+"' <<<"$img" || fail "line $line: the picture $src has no width and height"
    if [ -n "$ja_start" ] && [ -n "$en_start" ]; then
        if [ "$line" -gt "$ja_start" ] && { [ "$ja_start" -gt "$en_start" ] || [ "$line" -lt "$en_start" ]; }; then
            ja_pictures=$((ja_pictures + 1))
        elif [ "$line" -gt "$en_start" ]; then
            en_pictures=$((en_pictures + 1))
        fi
    fi
done < <(grep -noiE '<img [^>]*>' "$help_file")
[ "$ja_pictures" -gt 0 ] || fail "the Japanese part shows no picture of the window"
[ "$en_pictures" -gt 0 ] || fail "the English part shows no picture of the window"
grep -qiE 'url\(|@import' "$help_file" && fail "the style sheet loads a resource"
grep -qiE 'https?:|ftp:|//[a-z0-9.-]+\.[a-z]{2,}/' "$help_file" && fail "names a network address"

# Elements that are always closed in this document are closed as often as they are opened.
for element in html head body style header nav section div figure figcaption h1 h2 h3 h4 p ol ul li table caption tr th td pre code kbd samp b a span title; do
    opened=$(grep -oiE "<$element( [^>]*)?>" "$help_file" | wc -l)
    closed=$(grep -oiE "</$element>" "$help_file" | wc -l)
    [ "$opened" -eq "$closed" ] || fail "<$element> opened $opened times, closed $closed times"
done

[ "$failures" -eq 0 ] && echo "help document checks passed: $help_file"
exit "$failures"
