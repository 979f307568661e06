#!/usr/bin/env bash
# Runs every fuzz target in build/fuzz for FUZZ_SECONDS each, seeded from the
# test fixtures of its file kind. Findings land in build/fuzz/findings; the
# run fails when a target finds a crash, a hang or an out-of-memory.
set -u
seconds=${FUZZ_SECONDS:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mkdir -p build/fuzz/findings
status=0
for target in build/fuzz/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target" _fuzz)
  case $name in
    network|adaline) seeds=tests/data/net ;;
    training_set) seeds=tests/data/trn ;;
    layout) seeds=tests/data/env ;;
    merge) seeds=fuzz/seeds/merge ;;
    sweep_args) seeds=fuzz/seeds/sweep_args ;;
    experiment) seeds=tests/data/exp ;;
    *) seeds= ;;
  esac
  corpus=build/fuzz/corpus/$name
  mkdir -p "$corpus"
  echo "== $name: $seconds s, seeds from ${seeds:-nothing}"
  log=build/fuzz/$name.log
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/findings/$name-" "$corpus" ${seeds:+"$seeds"} >"$log" 2>&1
  rc=$?
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$log" | sed 's/^/   /'
  if [ $rc -ne 0 ]; then
    echo "   FOUND something (exit $rc); see $log and build/fuzz/findings"
    grep -m1 -E 'ERROR|SUMMARY' "$log" | sed 's/^/   /'
    status=1
  fi
done
exit $status
