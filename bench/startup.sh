#!/usr/bin/env bash
# Start-up cost of the program: instructions of `quillon version` under callgrind and wall time
# over repeated runs, each beside /bin/true. Goal: under 2.3 million instructions.
# Usage: bench/startup.sh [path of quillon] [runs]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tool=${1:-"$root/build/release/CLI/quillon"}
runs=${2:-200}
goal=2300000

if [[ ! -x "$tool" ]]; then
  echo "no program at $tool; build it first" >&2
  exit 1
fi
command -v valgrind >/dev/null || { echo "valgrind is needed" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$scratch/callgrind.out" "$@" >/dev/null 2>"$scratch/valgrind.txt" || true
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$scratch/valgrind.txt"
}

wall_ms() {
  local start end
  start=$(date +%s%N)
  for ((i = 0; i < runs; i++)); do "$@" >/dev/null 2>&1 || true; done
  end=$(date +%s%N)
  awk -v ns=$((end - start)) -v runs="$runs" 'BEGIN { printf "%.3f", ns / 1000000 / runs }' 
}

tool_instructions=$(instructions "$tool" version)
true_instructions=$(instructions /bin/true)
printf '%-16s %14s %14s\n' "" "instructions" "ms per run"
printf '%-16s %14s %14s\n' "quillon version" "$tool_instructions" "$(wall_ms "$tool" version)"
printf '%-16s %14s %14s\n' "/bin/true" "$true_instructions" "$(wall_ms /bin/true)"
if ((tool_instructions < goal)); then
  echo "under the goal of $goal instructions"
else
  echo "above the goal of $goal instructions"
fi
