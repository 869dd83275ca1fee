# The benchmarks' set-up, sourced by them: the built program with its configuration file in place
# and the stand-in features library loaded, as on a server, and instruction counts under callgrind.
# Sets tool, library, installation and scratch (removed with the installation at exit); needs build,
# and takes scratch_parent for the scratch folder's place when it is set.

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

scratch=$(mktemp -d ${scratch_parent:+-p "$scratch_parent"})
trap 'rm -rf "$scratch" "$installation"' EXIT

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

# What the last measured run spent inside the stand-in's entry points that reach its core.
core_instructions() {
  callgrind_annotate --inclusive=yes --threshold=100 "$scratch/callgrind.out" 2>/dev/null |
    awk '/:(SendXMLMessage|ReceiveXMLMessage|EnableLogger|SetLSIPath|Unload) \[.*Korvo\.SSDFeatures/ {
           gsub(",", "", $1); sum += $1 } END { printf "%.0f\n", sum }'
}
