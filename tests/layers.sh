#!/usr/bin/env bash
# Each library includes only its own headers and those of the layers below it. The layers, lowest first:
#   core              (nothing below it)
#   media             core
#   platform          core
#   settings          core
#   work              core, platform, settings
#   form              core, platform, settings, work
#   ui                core, platform, settings, work, form
#   app               everything above, media included
# An include is read by the folder it names, whether spelled "work/X.h" or "../work/X.h".
set -euo pipefail
cd "$1"

declare -A allowed=(
    [core]="core"
    [media]="media core"
    [platform]="platform core"
    [settings]="settings core"
    [work]="work core platform settings"
    [form]="form core platform settings work"
    [ui]="ui core platform settings work form"
    [app]="app core platform settings work form ui media"
)

status=0
for layer in "${!allowed[@]}"; do
    while IFS=: read -r file line text; do
        target=$(sed -E 's@^[[:space:]]*#[[:space:]]*include[[:space:]]*"(\.\./)*([A-Za-z_]+)/.*@\2@' <<<"$text")
        if [[ -n "${allowed[$target]+set}" && " ${allowed[$layer]} " != *" $target "* ]]; then
            echo "$file:$line: $layer must not include $target: $text"
            status=1
        fi
    done < <(grep -rnE --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/' "$layer" || true)
done
[ "$status" -eq 0 ] && echo "every include stays within its layer or below"
exit "$status"
