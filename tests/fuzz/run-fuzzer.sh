#!/bin/sh
# Runs one fuzz program for $VARN_FUZZ_SECONDS seconds (5 unless set).
# Usage: run-fuzzer.sh PROGRAM WORK-FOLDER CRASH-FOLDER CORPUS-FOLDER...
# New inputs go to the work folder, which later runs start from; an input that fails is saved
# in the crash folder, and the report names it. Any finding ends the run with a failing status.
set -eu
program=$1 work=$2 crashes=$3
shift 3
mkdir -p "$work" "$crashes"
# A target without inputs of its own yet has no corpus folder.
for folder in "$@"; do
  shift
  if [ -d "$folder" ]; then set -- "$@" "$folder"; fi
done
exec "$program" -max_total_time="${VARN_FUZZ_SECONDS:-5}" -timeout=30 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$crashes/" "$work" "$@"
