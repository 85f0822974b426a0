#!/usr/bin/env bash
# Times `send --permission-to-post-given` against curl doing the same HTTPS POST to the same
# loopback endpoint, in two settings:
#   1. both trust only a CA made for the run (SSL_CERT_FILE for us, --cacert for curl);
#   2. both use their default roots, with that CA added to the system store for the run
#      (needs root; the store is restored on exit, also after a failure).
# Usage: bench/send_vs_curl.sh [path/to/quarn-ruvaz] [runs]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tool=$(realpath "${1:-$here/../build/quarn-ruvaz}")
runs=${2:-40}
# shellcheck source=bench/https_endpoint.sh
. "$here/https_endpoint.sh"
# shellcheck source=bench/lib.sh
. "$here/lib.sh"
need hyperfine nginx curl openssl /usr/bin/time
[ -x "$tool" ] || { echo "no binary at $tool (build it first)" >&2; exit 1; }

system_ca=/usr/local/share/ca-certificates/quarn-ruvaz-bench.crt
# update-ca-certificates rebuilds the bundle without a removed local CA but leaves its links in
# the hashed directory; those (and only those) are removed by name.
remove_system_ca() {
  [ -e "$system_ca" ] || [ -n "$(find /etc/ssl/certs -maxdepth 1 -lname 'quarn-ruvaz-bench.pem')" ] || return 0
  rm -f "$system_ca"
  find /etc/ssl/certs -maxdepth 1 \( -lname 'quarn-ruvaz-bench.pem' -o -lname '*/quarn-ruvaz-bench.crt' \) -delete
  update-ca-certificates >/dev/null 2>&1 || echo "WARNING: run update-ca-certificates to finish removing the bench CA" >&2
}
cleanup() {
  remove_system_ca
  endpoint_cleanup
}
trap cleanup EXIT
trap 'exit 130' INT TERM

make_ca
start_endpoint

# Our own home: the configuration names the endpoint; no proxy, no curlrc.
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY SSL_CERT_FILE SSL_CERT_DIR CURL_CA_BUNDLE
export HOME=$BENCH_DIR/home TMPDIR=$BENCH_DIR
mkdir -p "$HOME/.config"
url="https://127.0.0.1:$PORT/v1/spaces/AAA/messages?key=bench-key&token=bench-token"
printf '{"org":"Acme","spaces":{"eng":{"url":"%s"}}}\n' "$url" >"$HOME/.config/ruvaz-webhooks.json"
body='{"text":"*Acme (on behalf of unknown)*  deploy done"}'

ours=("$tool" send --space eng "deploy done" --permission-to-post-given)
theirs=(curl -q -sS -o /dev/null -X POST -H "Content-Type: application/json; charset=UTF-8" --data-binary "$body")

quote() { printf '%q ' "$@"; }

echo "== 1. both trust only the run's CA" >&2
compare "test CA only" "<= 1.05" \
  "env SSL_CERT_FILE=$CA_CERT $(quote "${ours[@]}")" \
  "env $(quote "${theirs[@]}" --cacert "$CA_CERT" "$url")" send-vs-curl-test-ca "$runs" 5
mem_ours=$(SSL_CERT_FILE=$CA_CERT peak_rss "${ours[@]}")
mem_curl=$(peak_rss "${theirs[@]}" --cacert "$CA_CERT" "$url")
echo "test CA only: peak RSS quarn-ruvaz ${mem_ours} KiB, curl ${mem_curl} KiB (goal: not above curl)"

if [ "$(id -u)" -ne 0 ]; then
  echo "== 2. skipped: adding the CA to the system store needs root" >&2
  exit 0
fi
echo "== 2. both with their default roots, the run's CA in the system store" >&2
cp "$CA_CERT" "$system_ca"
update-ca-certificates >/dev/null 2>&1
compare "default roots" "<= 0.6" "$(quote "${ours[@]}")" "$(quote "${theirs[@]}" "$url")" send-vs-curl "$runs" 5
mem_ours=$(peak_rss "${ours[@]}")
mem_curl=$(peak_rss "${theirs[@]}" "$url")
echo "default roots: peak RSS quarn-ruvaz ${mem_ours} KiB, curl ${mem_curl} KiB (goal: not above curl)"
