#!/usr/bin/env bash
# Startup: `quarn-ruvaz --version` and `quarn-ruvaz spaces` (a small configuration) against
# `curl --version`, each run directly, without a shell in between.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home TMPDIR=$work
unset XDG_CONFIG_HOME
mkdir -p "$HOME/.config"
cat > "$HOME/.config/ruvaz-webhooks.json" <<'JSON'
{
  "org": "acme",
  "attribution": null,
  "spaces": {
    "eng": {
      "url": "https://chat.googleapis.com/v1/spaces/AAAA/messages?key=k&token=t",
      "description": "Engineering"
    },
    "ops": {
      "url": "https://chat.googleapis.com/v1/spaces/BBBB/messages?key=k&token=t",
      "description": "Operations"
    },
    "general": {
      "url": "https://chat.googleapis.com/v1/spaces/CCCC/messages?key=k&token=t",
      "description": null
    }
  }
}
JSON

hyperfine -N --warmup 20 --runs "${QR_BENCH_RUNS:-300}" --style basic --export-csv "$work/startup.csv" \
  "$QR_BIN --version" "$QR_BIN spaces" "curl --version" >&2

curl_ms=$(mean_ms "$work/startup.csv" 3)
result version-vs-curl "$(mean_ms "$work/startup.csv" 1)" "$curl_ms"
result spaces-vs-curl "$(mean_ms "$work/startup.csv" 2)" "$curl_ms"
