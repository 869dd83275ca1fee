#!/usr/bin/env bash
# The function coverage of the fuzz targets' seed corpora: builds every fuzz target with clang's
# source-based coverage in build/fuzz-coverage, runs each once over its seeds (-runs=0, no
# mutations) and prints, per source file of the project, how many of its functions (and of their
# instances: each of a template's) the seeds of all targets together ran. Run by hand; the test
# command does not run it.
#
#   scripts/fuzz-coverage.sh [--jobs N] [--functions FILE...]
#
# --functions also lists every function of the named files (paths from the checkout's root, such
# as simulator/EraseFeatures.cpp) with the number of times the seeds ran it, "never" for none.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/fuzz-coverage"
jobs=$(nproc)
named=()
while (($#)); do
  case $1 in
    --jobs)
      jobs=$2
      shift 2
      ;;
    --functions)
      shift
      named=("$@")
      break
      ;;
    *)
      echo "usage: $0 [--jobs N] [--functions FILE...]" >&2
      exit 2
      ;;
  esac
done

profdata=llvm-profdata-14
cov=llvm-cov-14
demangler=llvm-cxxfilt-14
for tool in clang clang++ "$profdata" "$cov" "$demangler" python3 cmake ninja; do
  if ! command -v "$tool" >/dev/null; then
    echo "$0 needs $tool (Debian packages clang, llvm-14, python3, cmake, ninja-build)" >&2
    exit 1
  fi
done

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
coverage="-fprofile-instr-generate -fcoverage-mapping"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILLON_BUILD_FUZZERS=ON -DQUILLON_BUILD_TESTS=OFF -DQUILLON_BUILD_BENCHMARKS=OFF \
  -DQUILLON_INSTALL_DIR="$build/test-install/" -DQUILLON_DEFAULT_LOG_FILE="$build/test-install/KorvoSSDVESK.log" \
  -DCMAKE_C_FLAGS="$coverage" -DCMAKE_CXX_FLAGS="$coverage" \
  -DCMAKE_EXE_LINKER_FLAGS=-fprofile-instr-generate -DCMAKE_SHARED_LINKER_FLAGS=-fprofile-instr-generate \
  "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "$jobs" >/dev/null

# Each target runs as under ctest (fuzz/CMakeLists.txt), from its build folder, with the seed list
# that the build wrote beside it and a corpus folder of its own, which -runs=0 leaves empty.
fuzz="$build/fuzz"
profiles="$build/profiles"
rm -rf "$profiles" "$fuzz/coverage-corpora"
mkdir -p "$profiles"
# The shared libraries the targets load: the fake features library, the stand-in's entry library
# and its core (the entry library's load-error variants, built from the same source, serve tests).
libraries=()
while IFS= read -r -d '' library; do
  libraries+=("$library")
done < <(find "$build" -name '*.so*' -type f ! -path '*/CMakeFiles/*' ! -name '*.wrong-version.so' \
  ! -name '*.without-*.so' -print0 | sort -z)
failed=0
for list in "$fuzz"/*.seeds; do
  target=$(basename "$list" .seeds)
  seeds=()
  if [[ -s $list ]]; then
    seeds=("-seed_inputs=@$target.seeds")
  fi
  mkdir -p "$fuzz/coverage-corpora/$target"
  if ! (cd "$fuzz" && env -i LLVM_PROFILE_FILE="$profiles/$target-%p-%m.profraw" \
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "./$target" -runs=0 -timeout=10 -rss_limit_mb=2048 "${seeds[@]}" "coverage-corpora/$target" \
    >"$profiles/$target.log" 2>&1); then
    echo "$target failed on its seeds: see $profiles/$target.log" >&2
    failed=1
  fi
  # One profile per target, read against the target and each library on its own (read together,
  # their copies of one function would clash); the figures join the counts function by function.
  raw=("$profiles/$target"-*.profraw)
  if [[ ! -e ${raw[0]} ]]; then
    continue  # a target that died on a seed wrote no profile
  fi
  "$profdata" merge -sparse "${raw[@]}" -o "$profiles/$target.profdata"
  mkdir -p "$profiles/exports/$target"
  for object in "$fuzz/$target" "${libraries[@]}"; do
    "$cov" export -skip-expansions -instr-profile "$profiles/$target.profdata" "$object" \
      >"$profiles/exports/$target/$(basename "$object").json" 2>>"$profiles/$target.log"
  done
done

python3 "$root/scripts/fuzz-coverage-figures.py" "$root" "$build" "$demangler" "$profiles/exports"/* -- "${named[@]}"
exit "$failed"
