#!/usr/bin/env bash
# The plans the work-file seeds load as: `plan --json` of every file in tests/fuzz/corpus/workfile, with
# the built-in defaults and with a defaults file that changes each default, against the outputs kept in
# tests/work/plans (one file per seed). A change to how work files are read or shown fails here.
#
# Usage: work_file_plans.sh CLI SOURCE_DIR [--update]
# --update rewrites the kept outputs from CLI: only for a seed that is new or a change that is meant.
set -u
cli=$1
source_dir=$2
update=${3:-}
seeds=$source_dir/tests/fuzz/corpus/workfile
kept=$source_dir/tests/work/plans
defaults=$kept/defaults.ini

# Both runs of one seed: for each, the standard output, the exit code and the error output.
describe() {
    local seed=$1 out err code
    for run in built-in "$defaults"; do
        local args=(plan --json)
        [ "$run" = built-in ] || args+=(--defaults "$run")
        err=$(mktemp)
        out=$("$cli" "${args[@]}" "$seed" 2>"$err")
        code=$?
        printf '== defaults: %s\n%s\nexit %d\n%s\n' "${run##*/}" "$out" "$code" "$(cat "$err")"
        rm -f "$err"
    done
}

failed=0
count=0
for seed in "$seeds"/*; do
    name=${seed##*/}
    count=$((count + 1))
    if [ "$update" = --update ]; then
        describe "$seed" >"$kept/$name.plan"
    elif [ ! -f "$kept/$name.plan" ]; then
        echo "FAIL $name: no kept output; make one with: $0 CLI SOURCE_DIR --update"
        failed=1
    elif ! diff -u "$kept/$name.plan" <(describe "$seed") >/dev/null; then
        echo "FAIL $name: the plan differs from the kept one (JSON split at its commas):"
        diff -u <(tr ',' '\n' <"$kept/$name.plan") <(describe "$seed" | tr ',' '\n') | head -40
        failed=1
    fi
done
for plan in "$kept"/*.plan; do
    [ -f "$seeds/$(basename "$plan" .plan)" ] || {
        echo "FAIL ${plan##*/}: kept for a seed that is gone"
        failed=1
    }
done
[ "$count" -gt 0 ] || {
    echo "FAIL: no seeds in $seeds"
    failed=1
}
[ $failed -eq 0 ] && [ "$update" != --update ] && echo "$count seeds load as kept"
exit $failed
