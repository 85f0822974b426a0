#!/usr/bin/env bash
# Builds the release binary, runs every benchmark in bench/ and prints their results as a table.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh bench
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
cmake --build build --target quarn-ruvaz >/dev/null

results=()
failed=()
for script in bench/*.sh; do
  [ -x "$script" ] && [ "$script" != bench/run_all.sh ] || continue
  echo "== $script" >&2
  status=0
  output=$("$script") || status=$?
  while read -r tag name ours theirs ratio; do
    if [ "$tag" = RESULT ]; then results+=("$name $ours $theirs $ratio"); fi
  done <<< "$output"
  grep -v '^RESULT ' <<< "$output" >&2 || true
  [ "$status" -eq 0 ] || failed+=("$script")
done

echo
printf '%-30s %12s %12s %7s\n' benchmark "ours (ms)" "theirs (ms)" ratio
for row in "${results[@]}"; do
  read -r name ours theirs ratio <<< "$row"
  printf '%-30s %12s %12s %7s\n' "$name" "$ours" "$theirs" "$ratio"
done
for script in "${failed[@]}"; do echo "failed: $script"; done
echo "machine: $(nproc) cores, $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(. /etc/os-release && echo "$PRETTY_NAME")"
[ ${#failed[@]} -eq 0 ]
