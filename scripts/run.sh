#!/usr/bin/env bash
# Installs what is missing, builds the release binary build/quarn-ruvaz, and runs it with the
# given arguments (its help when none are given).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DQR_BUILD_TESTS=OFF >/dev/null
cmake --build build --target quarn-ruvaz >/dev/null
if [ $# -eq 0 ]; then set -- --help; fi
exec build/quarn-ruvaz "$@"
