#!/usr/bin/env bash
# Explores with the fuzz targets beyond the test command's fixed runs: each target for a time of
# its own, with several workers side by side and random seeds, then prints each target's
# executions, the coverage of all it has found and its findings. Exits 1 when there are findings.
#
#   scripts/fuzz-explore.sh [-t seconds] [-w workers] [-j build-jobs] [-b build-folder] [target...]
#
# The build folder (default build/fuzz, as the test command makes it) is brought up to date first.
# Each target works in <build>/explore/<target>/: its corpus there grows from run to run (remove
# the folder to start again from the seeds), and what it finds lands in findings/ there.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=300
workers=4
build_jobs=$(nproc)
build="$root/build/fuzz"
while getopts "t:w:j:b:" option; do
  case $option in
    t) seconds=$OPTARG ;;
    w) workers=$OPTARG ;;
    j) build_jobs=$OPTARG ;;
    b) build=$(cd "$OPTARG" && pwd) ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))

if ! grep -q "^QUILLON_BUILD_FUZZERS:BOOL=ON" "$build/CMakeCache.txt" 2>/dev/null; then
  echo "fuzz-explore: $build is no fuzz build; scripts/test.sh makes one (see DEVELOPERS.md)" >&2
  exit 1
fi
cmake --build "$build" --parallel "$build_jobs" >/dev/null

targets=("$@")
if ((${#targets[@]} == 0)); then
  for seeds in "$build"/fuzz/*.seeds; do targets+=("$(basename "$seeds" .seeds)"); done
fi

# The sanitizers' options of the test command.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

for target in "${targets[@]}"; do
  if [[ ! -x $build/fuzz/$target ]]; then
    echo "fuzz-explore: no fuzz target $target in $build/fuzz" >&2
    exit 1
  fi
done

summary=()
found=0
for target in "${targets[@]}"; do
  program="$build/fuzz/$target"
  dir="$build/explore/$target"
  corpora=(corpus)
  [[ ! -d $root/fuzz/corpus/$target ]] || corpora+=("$root/fuzz/corpus/$target")
  mkdir -p "$dir/corpus" "$dir/findings"
  rm -f "$dir"/fuzz-*.log
  touch "$dir/started"
  echo "== $target: $seconds s, $workers workers"
  # No -seed: every worker draws its own. Each writes its log to fuzz-<n>.log. Findings go to an
  # absolute path, since a target that writes files may be in its scratch folder when it fails.
  (cd "$dir" && "$program" -max_total_time="$seconds" -jobs="$workers" -workers="$workers" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$dir/findings/" "${corpora[@]}" \
    >explore.log 2>&1) || true

  executions=0
  for log in "$dir"/fuzz-*.log; do
    count=$(grep -o "^stat::number_of_executed_units: *[0-9]*" "$log" | grep -o "[0-9]*$" || true)
    # A worker that stopped on a finding may end before its statistics.
    [[ -n $count ]] || count=$(grep -o "^#[0-9]*" "$log" | tail -n 1 | tr -d "#" || true)
    executions=$((executions + ${count:-0}))
  done
  # The coverage of the whole corpus and the seeds, read once by one process.
  inited=$(cd "$dir" && { "$program" -runs=0 "${corpora[@]}" 2>&1 || true; } | grep "INITED" | tail -n 1) || true
  coverage=$(sed -E -n 's/.*cov: ([0-9]+) ft: ([0-9]+) corp: ([0-9]+).*/cov \1, ft \2, \3 inputs/p' <<<"$inited")
  mapfile -t findings < <(find "$dir/findings" -type f -newer "$dir/started" | sort)
  line="$target: $executions executions; coverage ${coverage:-not read (a seed or corpus input fails)}; findings: ${#findings[@]}"
  echo "$line"
  for finding in "${findings[@]}"; do echo "  $finding"; done
  summary+=("$line")
  found=$((found + ${#findings[@]}))
done

echo "== summary"
printf '%s\n' "${summary[@]}"
((found == 0))
