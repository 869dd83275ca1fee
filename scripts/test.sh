#!/usr/bin/env bash
# Builds every configuration and runs every test: the plain build with its tests and benchmark
# smoke runs, the same under AddressSanitizer and UndefinedBehaviorSanitizer, the concurrent code
# under ThreadSanitizer, and the fuzz targets for a bounded time.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=as-root.sh
source "$root/scripts/as-root.sh"
"$root/scripts/install-deps.sh"

jobs=$(nproc)
out="$root/build"

configure_and_build() {
  local name=$1
  shift
  # The program built for tests keeps its installation folder and default log inside the build tree.
  cmake -S "$root" -B "$out/$name" -G Ninja -DQUILLON_WERROR=ON \
    -DQUILLON_INSTALL_DIR="$out/$name/test-install/" \
    -DQUILLON_DEFAULT_LOG_FILE="$out/$name/test-install/KorvoSSDVESK.log" "$@" >/dev/null
  cmake --build "$out/$name" --parallel "$jobs"
}

run_tests() {
  ctest --test-dir "$out/$1" --parallel "$jobs" --output-on-failure --timeout 600
}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

echo "== release"
configure_and_build release -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_tests release
echo "== start-up of the program (a measurement, not a test)"
"$root/bench/startup.sh" "$out/release" 20

if command -v clang++ >/dev/null; then
  echo "== fuzz targets"
  CC=clang CXX=clang++ configure_and_build fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_BUILD_FUZZERS=ON \
    -DQUILLON_BUILD_TESTS=OFF -DQUILLON_BUILD_BENCHMARKS=OFF
  # grep reads the whole listing: with pipefail, an early exit of grep -q would fail ctest with SIGPIPE
  if ctest --test-dir "$out/fuzz" -N | grep "Test *#" >/dev/null; then
    run_tests fuzz
  fi
fi

echo "== thread sanitizer: the engine and device-model concurrency tests"
cmake -S "$root" -B "$out/tsan" -G Ninja -DQUILLON_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_SANITIZE=thread \
  -DQUILLON_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$out/tsan" --parallel "$jobs" --target vesk_engine_tests vesk_core_concurrency_tests
for program in engine/vesk_engine_tests concurrency/vesk_core_concurrency_tests; do
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 "$out/tsan/tests/vesk/core/$program"
done

echo "== address and undefined-behaviour sanitizers"
configure_and_build asan -DCMAKE_BUILD_TYPE=Debug -DQUILLON_SANITIZE=address,undefined -DQUILLON_BUILD_BENCHMARKS=OFF
run_tests asan
