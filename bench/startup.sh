#!/usr/bin/env bash
# Start-up cost of the program: instructions of `quillon version` under callgrind and wall time
# over repeated runs, each beside /bin/true. The program runs as it does on a server: its
# configuration file in place and the stand-in features library loaded (GetVer, RegisterDeviceManager,
# Load, Unload). Goal: under 2.3 million instructions.
# Usage: bench/startup.sh [build folder] [runs]   (the build's installation folder must lie inside it)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-"$root/build/release"}" && pwd)
runs=${2:-200}
goal=2300000
tool="$build/CLI/quillon"
library="$build/simulator/Korvo.SSDFeatures.so.3.0.0"

for file in "$tool" "$library"; do
  [[ -e "$file" ]] || { echo "no $file; build it first" >&2; exit 1; }
done
command -v valgrind >/dev/null || { echo "valgrind is needed" >&2; exit 1; }
installation=$(sed -n 's/^QUILLON_INSTALL_DIR:[A-Z]*=//p' "$build/CMakeCache.txt")
if [[ "$installation" != "$build"/* ]]; then
  echo "the installation folder $installation is not inside $build; configure with -DQUILLON_INSTALL_DIR" >&2
  exit 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A fresh installation folder whose configuration names the stand-in.
rm -rf "$installation"
mkdir -p "$installation"
"$tool" set -system KorvoSSDFeaturesPath="$library" >/dev/null
QUILLON_SIM_CALL_LOG="$scratch/calls.log" "$tool" version >/dev/null
if ! grep -q "^Load " "$scratch/calls.log"; then
  echo "the stand-in was not loaded; calls seen:" >&2
  cat "$scratch/calls.log" >&2
  exit 1
fi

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
rm -rf "$installation"
