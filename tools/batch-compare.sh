#!/usr/bin/env bash
# Runs two builds of densimo-cli batch over the same files with the same
# options and says whether their output, messages and exit status are byte
# for byte the same.
# Usage: batch-compare.sh OLD-CLI NEW-CLI FILE...
set -uo pipefail
old=$1 new=$2
shift 2
options=(
    ""
    "--also rd60,api,density20"
    "--thermometer-correction 0.1 --meniscus-interval 0.0005 --also rd60,api,density20"
    "--hydrometer-temperature 20 --scale-correction -0.0002"
)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
for file in "$@"; do
    for opts in "${options[@]}"; do
        # shellcheck disable=SC2086
        "$old" batch $opts "$file" >"$tmp/old.out" 2>"$tmp/old.err"
        echo $? >>"$tmp/old.err"
        # shellcheck disable=SC2086
        "$new" batch $opts "$file" >"$tmp/new.out" 2>"$tmp/new.err"
        echo $? >>"$tmp/new.err"
        if cmp -s "$tmp/old.out" "$tmp/new.out" && cmp -s "$tmp/old.err" "$tmp/new.err"; then
            echo "same: $file $opts ($(wc -l <"$tmp/new.out") lines)"
        else
            echo "DIFFERENT: $file $opts"
            diff "$tmp/old.out" "$tmp/new.out" | head -10
            diff "$tmp/old.err" "$tmp/new.err" | head -4
            status=1
        fi
    done
done
exit $status
