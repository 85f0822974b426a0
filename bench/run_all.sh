#!/usr/bin/env bash
# Builds the release binary, runs every benchmark in bench/ and prints their results as a table.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh bench
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target quarn-ruvaz >/dev/null
export QR_BIN=$PWD/build/quarn-ruvaz

results=()
failed=()
for script in bench/*.sh; do
  [ "$script" = bench/run_all.sh ] && continue
  [ -x "$script" ] || continue
  echo "bench: $script" >&2
  if output=$("$script"); then
    while read -r tag name ours theirs ratio; do
      [ "$tag" = RESULT ] && results+=("$name $ours $theirs $ratio")
    done <<< "$output"
  else
    failed+=("$script")
  fi
done

echo
printf '%-28s %14s %14s %7s\n' benchmark "quarn-ruvaz ms" "reference ms" ratio
for row in "${results[@]}"; do
  read -r name ours theirs ratio <<< "$row"
  printf '%-28s %14s %14s %7s\n' "$name" "$ours" "$theirs" "$ratio"
done
for script in "${failed[@]}"; do printf '%-28s %14s\n' "$(basename "$script" .sh)" FAILED; done
echo "machine: $(nproc) cores, $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(. /etc/os-release && echo "$PRETTY_NAME")"
[ ${#failed[@]} -eq 0 ]
