#!/usr/bin/env bash
# Runs one fuzz target for a few seconds from its corpus: the target, its seed folder, seconds.
# New inputs go to a temporary folder, so the seeds in the tree stay as they are.
set -eu
target=$1 seeds=$2 seconds=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/new"
cd "$work"
exec "$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 "$work/new" "$seeds"
