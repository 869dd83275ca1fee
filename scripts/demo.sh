#!/usr/bin/env bash
# Builds the tool with the stand-in features library and runs a few commands against its
# simulated drives, in an installation folder inside the build tree.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=as-root.sh
source "$root/scripts/as-root.sh"
"$root/scripts/install-deps.sh"

out="$root/build/demo"
cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_BUILD_TESTS=OFF \
  -DQUILLON_BUILD_BENCHMARKS=OFF -DQUILLON_INSTALL_DIR="$out/install/" \
  -DQUILLON_DEFAULT_LOG_FILE="$out/install/KorvoSSDVESK.log" >/dev/null
cmake --build "$out" --parallel "$(nproc)"

tool="$out/install/quillon"
# Installed as on a server, into the build's own installation folder: the program, then the
# stand-in features library where the real one would go, with the simulator core it opens from
# its own folder.
cmake --install "$out" --strip >/dev/null
cmake --install "$out" --component standin --strip >/dev/null
for command in "version" "show -system" "show -korvossd 0 -sensor" "show -korvossd"; do
  echo "\$ quillon $command"
  status=0
  # shellcheck disable=SC2086
  "$tool" $command || status=$?
  if ((status != 0)); then
    echo "demo: \"quillon $command\" failed with exit code $status" >&2
    exit "$status"
  fi
  echo
done
