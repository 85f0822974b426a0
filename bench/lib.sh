# Shared by the benchmark scripts (sourced, not run): the binary under test and the result line.

QR_BIN=${QR_BIN:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/quarn-ruvaz}
if [ ! -x "$QR_BIN" ]; then
  echo "bench: no binary at $QR_BIN (run bench/run_all.sh, or set QR_BIN)" >&2
  exit 1
fi

# result NAME OURS_MS THEIRS_MS: prints the RESULT line of bench/README.md.
result() {
  awk -v name="$1" -v ours="$2" -v theirs="$3" \
    'BEGIN { printf "RESULT %s %.3f %.3f %.2f\n", name, ours, theirs, ours / theirs }'
}

# mean_ms CSV_FILE ROW: the mean of a hyperfine CSV export's ROW-th command (1-based), in ms.
mean_ms() {
  awk -F, -v row="$2" 'NR == row + 1 { printf "%.3f", $2 * 1000 }' "$1"
}
