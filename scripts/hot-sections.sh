#!/usr/bin/env bash
# Writes cmake/hot-sections.txt: the input sections of code that the common commands run, which
# the release link lays out together. The kernel maps a program's code in 64 KiB blocks around
# each page it touches; spread over the whole binary, a short run maps nearly all of it.
#
# Each command runs under callgrind (against the benchmarks' loopback HTTPS endpoint for the
# network ones); the functions it ran are found in the binary by address and in the link map by
# section. Run it after changes that move much code, on the release build:
#   cmake --build build && scripts/hot-sections.sh && cmake --build build
# Needs valgrind and what the benchmarks need (nginx, curl, openssl).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=$root/build/quarn-ruvaz
map=$root/build/quarn-ruvaz.map
out=$root/cmake/hot-sections.txt
# shellcheck source=bench/https_endpoint.sh
. "$root/bench/https_endpoint.sh"
need valgrind nginx curl openssl
[ -x "$tool" ] && [ -f "$map" ] || { echo "build the release binary first (cmake --build build)" >&2; exit 1; }

preview_pid=""
cleanup() {
  if [ -n "$preview_pid" ]; then kill "$preview_pid" 2>/dev/null || true; wait "$preview_pid" 2>/dev/null || true; fi
  endpoint_cleanup
}
trap cleanup EXIT
trap 'exit 130' INT TERM
make_ca
start_endpoint

unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY SSL_CERT_DIR CURL_CA_BUNDLE VSCODE_PROXY_URI
export HOME=$BENCH_DIR/home TMPDIR=$BENCH_DIR SSL_CERT_FILE=$CA_CERT
mkdir -p "$HOME/.config" "$BENCH_DIR/profiles"
url="https://127.0.0.1:$PORT/v1/spaces/AAA/messages?key=k&token=t"
printf '{"org":"Acme","spaces":{"eng":{"url":"%s"},"ops":{"url":"%s"}}}\n' "$url" "$url" \
  >"$HOME/.config/ruvaz-webhooks.json"
printf '{"cardsV2":[{"cardId":"c","card":{"header":{"title":"Release"},"sections":[{"widgets":[{"textParagraph":{"text":"<b>done</b>"}}]}]}}]}\n' \
  >"$BENCH_DIR/card.json"

profiled=0
profile() {  # the command's arguments; standard input is passed on. A profile of a failure is no use.
  profiled=$((profiled + 1))
  local log=$BENCH_DIR/profiles/$profiled.log
  if ! valgrind -q --tool=callgrind --demangle=no --callgrind-out-file="$BENCH_DIR/profiles/$profiled.out" \
    "$tool" "$@" >"$log" 2>&1; then
    echo "quarn-ruvaz $* failed under callgrind:" >&2
    cat "$log" >&2
    exit 1
  fi
}

profile --version
profile --help
profile spaces
profile send --space eng --dry-run "deploy done"
profile send --space eng "deploy done" --permission-to-post-given
echo "from standard input" | profile send --space eng --permission-to-post-given
profile health

# The preview serves until it is stopped: one request for the page, then the end of the run.
port=$((PORT + 1))
while ! port_is_free "$port"; do port=$((port + 1)); done
valgrind -q --tool=callgrind --demangle=no --callgrind-out-file="$BENCH_DIR/profiles/preview.out" \
  "$tool" preview --card "$BENCH_DIR/card.json" --port "$port" >"$BENCH_DIR/profiles/preview.log" 2>&1 &
preview_pid=$!
served=""
for _ in $(seq 300); do
  if curl -qsS -o /dev/null "http://127.0.0.1:$port/preview.html" 2>/dev/null; then served=yes; break; fi
  kill -0 "$preview_pid" 2>/dev/null || break
  sleep 0.1
done
kill -TERM "$preview_pid" 2>/dev/null || true
wait "$preview_pid" 2>/dev/null || true
preview_pid=""
if [ -z "$served" ]; then
  echo "the preview never served its page under callgrind:" >&2
  cat "$BENCH_DIR/profiles/preview.log" >&2
  exit 1
fi
profile send --space eng --card "$BENCH_DIR/card.json" --permission-to-post-given

# Functions run in our binary (callgrind names objects and functions once, then by number),
# their addresses, and the sections that start there.
awk '
  match($0, /^c?(ob|fn)=\([0-9]+\)/) {
    kind = substr($0, RSTART + (substr($0, 1, 1) == "c"), 2)
    id = substr($0, index($0, "("), index($0, ")") - index($0, "(") + 1)
    name = substr($0, RLENGTH + 2)
    if (name != "") names[kind, id] = name; else name = names[kind, id]
    if (substr($0, 1, 1) == "c") next
    if (kind == "ob") object = name
    else if (object ~ /\/quarn-ruvaz$/) { sub(/\047[0-9]+$/, "", name); print name }
  }' "$BENCH_DIR"/profiles/*.out | sort -u >"$BENCH_DIR/functions"

nm --defined-only "$tool" | awk 'NR == FNR { ran[$1]; next } ($3 in ran) { print $1 }' \
  "$BENCH_DIR/functions" - | sort -u >"$BENCH_DIR/addresses"

# Map lines: " <section>" then "  0x<address> 0x<size> <object>", or all three on one line.
awk '
  NR == FNR { wanted[$1]; next }
  /^ \.text/ { section = $1; if (NF < 3) next; address = $2; size = $3 }
  section != "" && /^ +0x/ && NF >= 3 { address = $1; size = $2 }
  section != "" && address != "" {
    if (size != "0x0" && (substr(address, 3) in wanted) && !(section in seen)) { seen[section]; print section }
    section = ""; address = ""
  }' "$BENCH_DIR/addresses" "$map" >"$out.new"
mv "$out.new" "$out"
echo "cmake/hot-sections.txt: $(wc -l <"$out") sections for the $(wc -l <"$BENCH_DIR/functions") functions that ran" >&2
