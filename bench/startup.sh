#!/usr/bin/env bash
# Start-up cost of the program: instructions under callgrind and wall time over repeated runs of
# `quillon version` and of `quillon show -korvossd 0`, beside /bin/true. The program runs as it does
# on a server: its configuration file in place and the stand-in features library loaded (GetVer,
# RegisterDeviceManager, Load, Unload; the show also sends its request). For the show, the program's
# own instructions are given too: the total without what the stand-in's entry points that reach its
# core spend (opening the core, reading its drives, answering), which a real library replaces.
# Goals: `version` under 2.3 million instructions, `show -korvossd 0` under 3 million of its own.
# Usage: bench/startup.sh [build folder] [runs]   (the build's installation folder must lie inside it)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-"$root/build/release"}" && pwd)
runs=${2:-200}
goal=2300000
show_goal=3000000
source "$root/bench/standin.sh"

wall_ms() {
  local start end
  start=$(date +%s%N)
  for ((i = 0; i < runs; i++)); do "$@" >/dev/null 2>&1 || true; done
  end=$(date +%s%N)
  awk -v ns=$((end - start)) -v runs="$runs" 'BEGIN { printf "%.3f", ns / 1000000 / runs }'
}

if ! "$tool" show -korvossd 0 >/dev/null; then
  echo "show -korvossd 0 failed against the stand-in" >&2
  exit 1
fi

tool_instructions=$(instructions "$tool" version)
show_instructions=$(instructions "$tool" show -korvossd 0)
show_own=$((show_instructions - $(core_instructions)))
true_instructions=$(instructions /bin/true)
printf '%-24s %14s %14s %14s\n' "" "instructions" "own" "ms per run"
printf '%-24s %14s %14s %14s\n' "quillon version" "$tool_instructions" "" "$(wall_ms "$tool" version)"
printf '%-24s %14s %14s %14s\n' "quillon show -korvossd 0" "$show_instructions" "$show_own" \
  "$(wall_ms "$tool" show -korvossd 0)"
printf '%-24s %14s %14s %14s\n' "/bin/true" "$true_instructions" "" "$(wall_ms /bin/true)"
verdict() {  # measured, goal, what
  if (($1 < $2)); then echo "$3: under the goal of $2 instructions"; else echo "$3: above the goal of $2 instructions"; fi
}
verdict "$tool_instructions" "$goal" "version"
verdict "$show_own" "$show_goal" "show -korvossd 0 (own)"
