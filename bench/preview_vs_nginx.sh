#!/usr/bin/env bash
# Requests per second of the preview server against nginx serving the same page, both closing
# every connection, measured in one run with wrk (one thread, one connection, "Connection: close");
# then the serving preview's resident size against that of `curl --version`.
# Goal: at least 0.8 of nginx's rate, and no more memory than curl.
#
# Usage: bench/preview_vs_nginx.sh [seconds per measurement, default 10]
# Env:   QR_TOOL (default build/quarn-ruvaz, built when missing), PREVIEW_PORT, NGINX_PORT.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/lib.sh
. bench/lib.sh
# For need, port_is_free and peak_rss only: its HTTPS endpoint is not started here.
# shellcheck source=bench/https_endpoint.sh
. bench/https_endpoint.sh

duration=${1:-10}
tool=${QR_TOOL:-build/quarn-ruvaz}
need wrk nginx curl /usr/bin/time
if [ ! -x "$tool" ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DQR_BUILD_TESTS=OFF >/dev/null
  cmake --build build --target quarn-ruvaz >/dev/null
fi

work=$(mktemp -d)
preview_pid=""
nginx_pid=""
cleanup() {
  for pid in $preview_pid $nginx_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# The first port from $1 on that nothing on 127.0.0.1 answers.
free_port() {
  local port=$1
  until port_is_free "$port"; do port=$((port + 1)); done
  echo "$port"
}

wait_for_port() {
  for _ in $(seq 100); do
    port_is_free "$1" || return 0
    sleep 0.05
  done
  echo "nothing answers on port $1" >&2
  exit 1
}

preview_port=${PREVIEW_PORT:-$(free_port 19199)}
nginx_port=${NGINX_PORT:-$(free_port $((preview_port + 1)))}

# A card of ordinary size: a header, a few paragraphs, an image and buttons.
cat >"$work/card.json" <<'JSON'
{"cardsV2": [{"cardId": "bench", "card": {
  "header": {"title": "Release <b>2.0.3</b>", "subtitle": "quarn-ruvaz", "imageUrl": "https://example.com/a.png"},
  "sections": [
    {"header": "Changes", "widgets": [
      {"textParagraph": {"text": "<b>Preview</b> served from memory, one connection at a time."}},
      {"decoratedText": {"text": "Cards are checked before they are posted."}},
      {"image": {"imageUrl": "https://example.com/shot.png", "onClick": {"openLink": {"url": "https://example.com/"}}}},
      {"buttonList": {"buttons": [{"text": "Notes", "onClick": {"openLink": {"url": "https://example.com/notes"}}}]}}
    ]}
  ]}}]}
JSON

mkdir -p "$work/tmp" "$work/site" "$work/nginx"
TMPDIR="$work/tmp" "$tool" preview --card "$work/card.json" --port "$preview_port" 2>"$work/preview.err" &
preview_pid=$!
wait_for_port "$preview_port"
cp "$work/tmp/quarn-ruvaz-preview/preview.html" "$work/site/preview.html"
# nginx's workers may run as another user: they must be able to read the page.
chmod 755 "$work" "$work/site"
chmod 644 "$work/site/preview.html"

cat >"$work/nginx/nginx.conf" <<CONF
worker_processes 1;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 64; }
http {
  access_log off;
  keepalive_timeout 0;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  types { text/html html; }
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/site;
  }
}
CONF
nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" 2>"$work/nginx/start.err" &
nginx_pid=$!
wait_for_port "$nginx_port"

for server in preview nginx; do
  port_var=${server}_port
  url="http://127.0.0.1:${!port_var}/preview.html"
  if ! cmp -s <(curl -s "$url") "$work/site/preview.html"; then
    echo "$server does not serve the page" >&2
    exit 1
  fi
done

# Requests per second of one wrk run against $2, named $1. wrk counts a "read" socket error
# for each response that ends with the connection closed but no "Connection: close" header;
# the preview's head has no such header by design, so those are expected there.
rate() {
  local out
  out=$(wrk -t1 -c1 -d"${duration}s" -H "Connection: close" "$2")
  grep -E "Non-2xx|Socket errors" <<<"$out" | sed "s/^ */$1: /" >&2 || true
  awk '/^Requests\/sec:/ {print $2}' <<<"$out"
}

wrk -t1 -c1 -d1s -H "Connection: close" "http://127.0.0.1:$preview_port/preview.html" >/dev/null
wrk -t1 -c1 -d1s -H "Connection: close" "http://127.0.0.1:$nginx_port/preview.html" >/dev/null
preview_rate=$(rate preview "http://127.0.0.1:$preview_port/preview.html")
nginx_rate=$(rate nginx "http://127.0.0.1:$nginx_port/preview.html")
ratio=$(awk -v p="$preview_rate" -v n="$nginx_rate" 'BEGIN {printf "%.2f", p / n}')

page_bytes=$(wc -c <"$work/site/preview.html")
echo "page: $page_bytes bytes, wrk -t1 -c1 -d${duration}s, Connection: close"
echo "preview: $preview_rate requests/s"
echo "nginx:   $nginx_rate requests/s"
echo "ratio:   $ratio (goal: at least 0.80)"
# As time per request, so it reads like the other benchmarks.
result preview-server-vs-nginx "$(awk -v r="$preview_rate" 'BEGIN { print 1 / r }')" \
  "$(awk -v r="$nginx_rate" 'BEGIN { print 1 / r }')" 1000

preview_rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$preview_pid/status")
preview_peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$preview_pid/status")
curl_rss=$(peak_rss curl --version)
echo "memory:  preview $preview_rss KiB resident ($preview_peak KiB peak) after the load; curl --version $curl_rss KiB peak"
status=0
awk -v r="$ratio" 'BEGIN {exit !(r >= 0.8)}' || { echo "FAIL: below 0.8 of nginx" >&2; status=1; }
[ "$preview_peak" -le "$curl_rss" ] || { echo "FAIL: preview uses more memory than curl --version" >&2; status=1; }
exit $status
