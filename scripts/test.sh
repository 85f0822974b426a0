#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the suite on the release build, the same
# suite built with AddressSanitizer and UndefinedBehaviorSanitizer, then a short run of each fuzz
# target (QR_FUZZ_SECONDS each, default 30).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DQR_BUILD_TESTS=ON >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure -j "$jobs"

# A finding ends the process at once with its own exit code, so no test can pass over it; the
# tests hand these settings on to the tool they run.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:exitcode=86
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:exitcode=86
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQR_SANITIZE=ON -DQR_BUILD_TESTS=ON >/dev/null
cmake --build build-asan
ctest --test-dir build-asan --output-on-failure -j "$jobs"

fuzz/run.sh
