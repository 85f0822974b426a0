#!/usr/bin/env bash
# Installs the Debian packages that are missing; does nothing (quickly) when all are there.
# Usage: scripts/install-deps.sh [build|test|bench]
set -euo pipefail

build_packages=(g++ cmake ninja-build pkg-config ca-certificates
                libcurl4-openssl-dev nlohmann-json3-dev libcli11-dev libssl-dev)
test_packages=(libgtest-dev libgmock-dev libcpp-httplib-dev openssl chromium
               clang-14 libclang-rt-14-dev groff-base)
bench_packages=(hyperfine wrk nginx-light curl openssl time)

wanted=("${build_packages[@]}")
case "${1:-build}" in
  test) wanted+=("${test_packages[@]}") ;;
  bench) wanted+=("${bench_packages[@]}") ;;
esac

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
