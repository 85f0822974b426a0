# shellcheck shell=bash
# Shared by the benchmark scripts (sourced, not run): hyperfine's figures and the RESULT line of
# bench/README.md.

# Median seconds of command $2 in hyperfine's CSV $1 (rows in command order, 1-based).
median_of() { awk -F, -v row="$2" 'NR == row + 1 { print $4 }' "$1"; }

# result NAME OURS THEIRS [MS_PER_UNIT]: the RESULT line. OURS and THEIRS are times of one
# operation in a unit of MS_PER_UNIT milliseconds (default 1; 1000 when they are seconds).
result() {
  awk -v name="$1" -v ours="$2" -v theirs="$3" -v unit="${4:-1}" \
    'BEGIN { printf "RESULT %s %.3f %.3f %.2f\n", name, ours * unit, theirs * unit, ours / theirs }'
}

# compare LABEL GOAL OURS THEIRS NAME RUNS WARMUP: times the command lines OURS and THEIRS (single
# strings, run without a shell) with hyperfine, RUNS runs after WARMUP, its report on standard
# error; then prints "LABEL: median ..." with the GOAL text and the RESULT line NAME. Keeps its CSV
# in BENCH_DIR (https_endpoint.sh's make_ca sets it).
compare() {
  local label=$1 goal=$2 csv
  csv=$(mktemp "$BENCH_DIR/compare-XXXXXX")
  hyperfine -N --style basic --warmup "$7" --runs "$6" --export-csv "$csv" -n quarn-ruvaz "$3" -n curl "$4" >&2
  local a b
  a=$(median_of "$csv" 1)
  b=$(median_of "$csv" 2)
  awk -v a="$a" -v b="$b" -v l="$label" -v g="$goal" \
    'BEGIN { printf "%s: median quarn-ruvaz %.2f ms, curl %.2f ms, ratio %.3f (goal %s)\n", l, a * 1000, b * 1000, a / b, g }'
  result "$5" "$a" "$b" 1000
}
