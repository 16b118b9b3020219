#!/usr/bin/env bash
# The layers of tools/layers.txt, lowest first, each with the layers below it that it may use.
# Usage: layers.sh ROOT includes|readme
#   includes  each library includes only its own headers and those of the layers the list puts below
#             it. An include is read by the folder it names, whether spelled "work/X.h" or "../work/X.h".
#   readme    the README's Layout table and its error table have one row for each layer, in the list's
#             order, and the Links column names exactly the layers the list puts below each.
set -euo pipefail
cd "$1"
mode=$2

declare -A allowed=()
order=()
while read -r layer below; do
    [[ -z "$layer" || "$layer" == \#* ]] && continue
    allowed[$layer]="$layer $below"
    order+=("$layer")
done <tools/layers.txt
[ ${#order[@]} -gt 0 ] || { echo "tools/layers.txt lists no layer"; exit 1; }

status=0

check_includes() {
    local layer file line text target
    for layer in "${order[@]}"; do
        while IFS=: read -r file line text; do
            target=$(sed -E 's@^[[:space:]]*#[[:space:]]*include[[:space:]]*"(\.\./)*([A-Za-z_]+)/.*@\2@' <<<"$text")
            if [[ -n "${allowed[$target]+set}" && " ${allowed[$layer]} " != *" $target "* ]]; then
                echo "$file:$line: $layer must not include $target: $text"
                status=1
            fi
        done < <(grep -rnE --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/' "$layer" || true)
    done
    [ "$status" -eq 0 ] && echo "every include stays within its layer or below"
}

# The layers named by the rows of the README table under `heading`, in their order; with `links`, each
# row's layer followed by the layers its third column names (a "(never ...)" remark left out).
table_rows() { # heading, [links]
    awk -v heading="$1" -v links="${2:-}" '
        index($0, heading) == 1 { inside = 1; next }
        inside && /^\|/ { table = 1 }
        inside && table && !/^\|/ { exit }
        inside && table && /^\| `[a-z]+\/`/ {
            split($0, cell, "|")
            name = cell[2]; gsub(/[ `\/]/, "", name)
            if (links == "") { print name; next }
            text = cell[4]; gsub(/\(never[^)]*\)/, "", text)
            printf "%s:", name
            n = split(text, word, /[^A-Za-z_]+/)
            for (i = 1; i <= n; i++) printf " %s", word[i]
            print ""
        }' README.md
}

check_readme() {
    local heading rows expected layer words word named
    expected=$(printf '%s\n' "${order[@]}")
    for heading in "## Layout" "**Errors, layer by layer.**"; do
        rows=$(table_rows "$heading" | while read -r layer; do
            [[ -n "${allowed[$layer]+set}" ]] && echo "$layer"
        done || true)
        if [ "$rows" != "$expected" ]; then
            echo "README: the table under \"$heading\" has rows for" $rows"; tools/layers.txt has ${order[*]}"
            status=1
        fi
    done
    while IFS=: read -r layer words; do
        [[ -n "${allowed[$layer]+set}" ]] || continue
        named=""
        for word in $words; do
            [[ -n "${allowed[$word]+set}" && " $named " != *" $word "* ]] && named="$named $word"
        done
        if [ "$(tr ' ' '\n' <<<"$named" | sort | xargs)" != "$(tr ' ' '\n' <<<"${allowed[$layer]#"$layer"}" | sort | xargs)" ]; then
            echo "README: the Links of $layer/ name${named:- no layer}; tools/layers.txt puts below it:${allowed[$layer]#"$layer"}"
            status=1
        fi
    done < <(table_rows "## Layout" links)
    [ "$status" -eq 0 ] && echo "the README's tables follow tools/layers.txt"
}

case "$mode" in
includes) check_includes ;;
readme) check_readme ;;
*) echo "usage: layers.sh ROOT includes|readme"; exit 2 ;;
esac
exit "$status"
