#!/usr/bin/env bash
# Times `health` with 20 spaces on one loopback HTTPS host against one curl run that fetches the
# same 20 probe URLs (one connection each, reused), both trusting only a CA made for the run.
# Usage: bench/health_vs_curl.sh [path/to/quarn-ruvaz] [runs]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tool=$(realpath "${1:-$here/../build/quarn-ruvaz}")
runs=${2:-30}
# shellcheck source=bench/https_endpoint.sh
. "$here/https_endpoint.sh"
# shellcheck source=bench/lib.sh
. "$here/lib.sh"
need hyperfine nginx curl openssl /usr/bin/time
[ -x "$tool" ] || { echo "no binary at $tool (build it first)" >&2; exit 1; }
trap endpoint_cleanup EXIT
trap 'exit 130' INT TERM

make_ca
start_endpoint

unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY SSL_CERT_DIR CURL_CA_BUNDLE
export HOME=$BENCH_DIR/home TMPDIR=$BENCH_DIR SSL_CERT_FILE=$CA_CERT
mkdir -p "$HOME/.config"
origin="https://127.0.0.1:$PORT"
{
  printf '{"org":"Acme","spaces":{'
  for i in $(seq 20); do
    [ "$i" -gt 1 ] && printf ','
    printf '"space-%d":{"url":"%s/v1/spaces/S%d/messages?key=k%d&token=t%d"}' "$i" "$origin" "$i" "$i" "$i"
  done
  printf '}}\n'
} >"$HOME/.config/ruvaz-webhooks.json"
"$tool" health >/dev/null || { echo "health failed against the endpoint" >&2; exit 1; }

probe_urls="$origin/v1/spaces/S[1-20]/messages"
compare "health, 20 spaces" "<= 1.2" "$tool health" "curl -q -sS --cacert $CA_CERT $probe_urls" \
  health-20-spaces-vs-curl "$runs" 3
mem_ours=$(peak_rss "$tool" health)
mem_curl=$(peak_rss curl -q -sS --cacert "$CA_CERT" "$probe_urls")
echo "health, 20 spaces: peak RSS quarn-ruvaz ${mem_ours} KiB, curl ${mem_curl} KiB"
