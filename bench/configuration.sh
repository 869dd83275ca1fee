#!/usr/bin/env bash
# Cost of the configuration file with many entries: every run reads it, `version` included. The
# program runs as on a server (standin.sh), with configuration files that hold the five keys and
# 3,000 or 30,000 further entries (about 0.35 and 3.5 MB); for `version`, `show -system` and
# `set -system EnableLog=false` it gives instructions under callgrind and wall time per run at
# both sizes, and the ratio of the larger to the smaller. Goal: a cost linear in the file, so a
# ratio near 10 (a scan per entry would make it near 100).
# Usage: bench/configuration.sh [build folder] [runs]   (the build's installation folder must lie inside it)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-"$root/build/release"}" && pwd)
runs=${2:-5}
source "$root/bench/standin.sh"

configuration="$installation/quillon_config.xml"
cp "$configuration" "$scratch/base.xml"

# The base file with entries Extra0 .. Extra<count - 1> before its end.
with_entries() {
  python3 - "$scratch/base.xml" "$1" >"$configuration" <<'EOF'
import sys
text = open(sys.argv[1]).read()
extra = "".join('<Property category="attribute" displayName="Extra %d" name="Extra%d" size="12" type="string" '
                'value="value %05d"/>' % (i, i, i) for i in range(int(sys.argv[2])))
sys.stdout.write(text.replace("</Object>", extra + "</Object>"))
EOF
}

wall_ms() {
  local start end
  start=$(date +%s%N)
  for ((i = 0; i < runs; i++)); do "$@" >/dev/null 2>&1 || true; done
  end=$(date +%s%N)
  awk -v ns=$((end - start)) -v runs="$runs" 'BEGIN { printf "%.1f", ns / 1000000 / runs }'
}

commands=("version" "show -system" "set -system EnableLog=false")
declare -A measured
for count in 3000 30000; do
  with_entries "$count"
  for command in "${commands[@]}"; do
    read -ra words <<<"$command"
    if ! "$tool" "${words[@]}" >/dev/null; then
      echo "$command failed with $count entries" >&2
      exit 1
    fi
    measured["$command/$count/instructions"]=$(instructions "$tool" "${words[@]}")
    measured["$command/$count/ms"]=$(wall_ms "$tool" "${words[@]}")
  done
done

printf '%-36s %16s %16s %8s %12s %12s %8s\n' "" "instructions 3k" "instructions 30k" "ratio" "ms 3k" "ms 30k" "ratio"
for command in "${commands[@]}"; do
  small=${measured["$command/3000/instructions"]}
  large=${measured["$command/30000/instructions"]}
  small_ms=${measured["$command/3000/ms"]}
  large_ms=${measured["$command/30000/ms"]}
  printf '%-36s %16s %16s %8s %12s %12s %8s\n' "quillon $command" "$small" "$large" \
    "$(awk -v a="$large" -v b="$small" 'BEGIN { printf "%.1f", a / b }')" "$small_ms" "$large_ms" \
    "$(awk -v a="$large_ms" -v b="$small_ms" 'BEGIN { printf "%.1f", a / b }')"
done
