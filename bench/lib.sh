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
