#!/usr/bin/env bash
# Builds the fuzz targets with clang (build-fuzz/) and runs each for a bounded time.
# Usage: fuzz/run.sh [target...]
#   QR_FUZZ_SECONDS  seconds per target (default 30)
# Inputs that grow coverage are kept in fuzz/corpus-<target>/ (not committed); the checked-in
# fuzz/seeds/<target>/ start every run. A crash leaves its input in build-fuzz/artifacts/ and fails
# the script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${QR_FUZZ_SECONDS:-30}

CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQR_FUZZ=ON -DQR_BUILD_TESTS=OFF >/dev/null
cmake --build build-fuzz --target fuzz

mkdir -p build-fuzz/artifacts
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

selected=("$@")
while read -r target dict; do
  [ -n "$target" ] || continue
  if [ ${#selected[@]} -gt 0 ] && [[ ! " ${selected[*]} " =~ " $target " ]]; then continue; fi
  corpus=fuzz/corpus-$target
  mkdir -p "$corpus" "fuzz/seeds/$target"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="build-fuzz/artifacts/$target-")
  [ -z "$dict" ] || options+=(-dict="fuzz/$dict")
  echo "fuzz: $target for ${seconds}s" >&2
  log=build-fuzz/artifacts/$target.log
  if ! "build-fuzz/fuzz/fuzz_$target" "${options[@]}" "$corpus" "fuzz/seeds/$target" >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "fuzz: $target FAILED (input saved under build-fuzz/artifacts/)" >&2
    exit 1
  fi
  grep -E '^stat::number_of_executed_units|^Done' "$log" | tr '\n' ' ' >&2
  echo >&2
done < build-fuzz/fuzz/targets.txt
