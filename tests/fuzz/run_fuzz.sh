#!/usr/bin/env bash
# Runs one fuzz target for a few seconds from its corpus: the target, its seed folder, seconds, and
# the folder in the build that keeps what it finds. New inputs go to a temporary folder, so the
# seeds in the tree stay as they are; an input that crashes, hangs, leaks or runs out of memory is
# kept in the build folder, named on standard error, for the run that reproduces it:
#   <target> <kept input>
set -u
target=$1 seeds=$2 seconds=$3 kept=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/new" "$kept"
cd "$work"
"$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$kept/" "$work/new" "$seeds"
status=$?
found=$(find "$kept" -maxdepth 1 -type f -newer "$work" \( -name 'crash-*' -o -name 'timeout-*' \
    -o -name 'leak-*' -o -name 'oom-*' \) | sort)
if [ -n "$found" ]; then
    echo "$(basename "$target") found inputs it fails on, kept to reproduce the failure:" >&2
    sed "s|^|  $target |" <<<"$found" >&2
    status=1
fi
exit "$status"
