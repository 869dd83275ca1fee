#!/usr/bin/env bash
# The dump road at scale: `quillon dump -korvossd 0 -nlog` against the stand-in, whose scenario adds
# a data object with a generated payload of each size given, beside plain tools doing the same work:
# `xxd -r -p` and Python's bytes.fromhex turning the same hexadecimal text into the same file, and
# `cp` of that file. Per size: the program's instructions per payload byte under callgrind (its own
# too: the total without what the stand-in's entry points spend, making the reply's text among it),
# each command's median wall time over the runs, taken in turn, and its peak resident memory
# (/usr/bin/time) as a multiple of the payload; the program's time beside the others' is the median
# of the ratios run by run, which holds when the shared machine's speed drifts.
# The memory figure is the program's own: the stand-in never holds the payload; its reply keeps a
# mark where the text goes, and ReceiveXMLMessage writes the digits straight into the program's
# receive buffer. What the stand-in's core holds (its code and drives) does not grow with the
# payload and stays in the figure; the "fixed" line shows it with the rest of a 1-byte dump's peak.
# The files lie on a memory file system (/dev/shm) when there is one, so that the disk does not
# decide the comparison: the program's safe write flushes its file to the disk, the others do not.
# Goals, from 32 MiB: at most 30 instructions of its own per payload byte, no slower than Python, a
# peak of at most 3.5 times the payload.
# Usage: bench/dump.sh [build folder] [runs] [payload MiB ...]   (defaults: build/release, 5, 32 256)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-"$root/build/release"}" && pwd)
runs=${2:-5}
sizes=("${@:3}")
((${#sizes[@]})) || sizes=(32 256)
instruction_goal=30
memory_goal=3.5
judged_from=32
[[ -d /dev/shm && -w /dev/shm ]] && scratch_parent=/dev/shm
source "$root/bench/standin.sh"
# The system's own Python: a version manager's launcher in front of it would add to every run.
python=$(command -v /usr/bin/python3 || command -v python3 || true)
for command in xxd "$python" cp /usr/bin/time; do
  command -v "$command" >/dev/null || { echo "${command:-python3} is needed" >&2; exit 1; }
done

cd "$scratch"
export QUILLON_SIM_SCENARIO="$scratch/scenario.json"
dumped=nlog_bench.bin
to_hex='import sys; open(sys.argv[2], "w").write(open(sys.argv[1], "rb").read().hex().upper())'
from_hex='import sys; open(sys.argv[2], "wb").write(bytes.fromhex(open(sys.argv[1]).read()))'
names=("quillon dump" "xxd -r -p" "python3 bytes.fromhex" "cp")
commands=("$tool dump -korvossd 0 -nlog" "sh -c 'exec xxd -r -p hex.txt >xxd.bin'"
          "$python -c '$from_hex' hex.txt python.bin" "cp $dumped cp.bin")

use_payload() {  # bytes
  printf '{"features": {"Nlog": {"dataObjects": [{"name": "nlog", "key": "bench", "payloadSize": %s, "payloadSeed": 1}]}}}\n' \
    "$1" >"$QUILLON_SIM_SCENARIO"
}

# One run of a command: its wall time in nanoseconds and its peak resident memory in KiB.
run_once() {
  local start end
  start=$(date +%s%N)
  eval "/usr/bin/time -f %M -o rss.txt $1" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo "$((end - start)) $(tail -n 1 rss.txt)"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The median of one command's wall time over another's, run by run.
paired_ratio() {  # command, other command
  paste <(tr ' ' '\n' <<<"${wall[$1]}" | grep .) <(tr ' ' '\n' <<<"${wall[$2]}" | grep .) |
    awk '{ print $1 / $2 }' | median | awk '{ printf "%.2f", $1 }'
}

use_payload 1
"$tool" dump -korvossd 0 -nlog >/dev/null
fixed_kib=$(run_once "${commands[0]}" | cut -d' ' -f2)
printf 'fixed: a dump of a 1-byte payload peaks at %.1f MiB\n' "$(awk -v k="$fixed_kib" 'BEGIN { print k / 1024 }')"

verdicts=()
verdict() {  # condition, what
  local outcome="misses"
  if awk "BEGIN { exit !($1) }"; then outcome="meets"; fi
  verdicts+=("$mib MiB: $2: $outcome the goal")
}

for mib in "${sizes[@]}"; do
  bytes=$((mib * 1048576))
  use_payload "$bytes"
  rm -f "$dumped"
  "$tool" dump -korvossd 0 -nlog >/dev/null
  [[ $(stat -c %s "$dumped" 2>/dev/null) == "$bytes" ]] || { echo "the dump of $mib MiB wrote no whole file" >&2; exit 1; }
  "$python" -c "$to_hex" "$dumped" hex.txt
  for ((c = 1; c < ${#commands[@]}; c++)); do eval "${commands[c]}"; done
  for copy in xxd.bin python.bin cp.bin; do
    cmp -s "$dumped" "$copy" || { echo "$copy differs from the dump's file" >&2; exit 1; }
  done

  total=$(instructions "$tool" dump -korvossd 0 -nlog)
  own=$((total - $(core_instructions)))
  declare -A wall=() peak=()
  for ((run = 0; run < runs; run++)); do
    for ((c = 0; c < ${#commands[@]}; c++)); do
      read -r ns kib < <(run_once "${commands[c]}")
      wall[$c]+="$ns "
      peak[$c]+="$kib "
    done
  done

  echo
  printf 'payload of %s MiB, %s runs\n' "$mib" "$runs"
  printf '%-24s %12s %12s %12s %12s %14s\n' "" "instr./byte" "own/byte" "median ms" "peak MiB" "peak/payload"
  for ((c = 0; c < ${#commands[@]}; c++)); do
    ms[$c]=$(tr ' ' '\n' <<<"${wall[$c]}" | grep . | median | awk '{ printf "%.1f", $1 / 1e6 }')
    peak_kib=$(tr ' ' '\n' <<<"${peak[$c]}" | grep . | median)
    ratio[$c]=$(awk -v k="$peak_kib" -v b="$bytes" 'BEGIN { printf "%.2f", k * 1024 / b }')
    per_byte="" own_per_byte=""
    if ((c == 0)); then
      per_byte=$(awk -v i="$total" -v b="$bytes" 'BEGIN { printf "%.1f", i / b }')
      own_per_byte=$(awk -v i="$own" -v b="$bytes" 'BEGIN { printf "%.1f", i / b }')
    fi
    printf '%-24s %12s %12s %12s %12.1f %14s\n' "${names[c]}" "$per_byte" "$own_per_byte" "${ms[c]}" \
      "$(awk -v k="$peak_kib" 'BEGIN { print k / 1024 }')" "${ratio[c]}"
  done
  speed=$(paired_ratio 0 2)
  printf 'quillon dump takes %s times the time of python3 bytes.fromhex, %s times that of xxd -r -p, %s times that of cp\n' \
    "$speed" "$(paired_ratio 0 1)" "$(paired_ratio 0 3)"
  if ((mib >= judged_from)); then
    verdict "$own / $bytes <= $instruction_goal" "at most $instruction_goal own instructions per byte"
    verdict "$speed <= 1" "no slower than python3 bytes.fromhex"
    verdict "${ratio[0]} <= $memory_goal" "a peak of at most $memory_goal times the payload"
  fi
  unset wall peak
done

echo
if ((${#verdicts[@]})); then
  printf '%s\n' "${verdicts[@]}"
else
  echo "(the goals are judged from $judged_from MiB)"
fi
