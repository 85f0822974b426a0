#!/usr/bin/env bash
# Startup: `quarn-ruvaz --version` and `quarn-ruvaz spaces` (three spaces configured) against
# `curl --version`, each started directly, without a shell in between.
# Usage: bench/startup.sh [path/to/quarn-ruvaz] [runs]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tool=$(realpath "${1:-$here/../build/quarn-ruvaz}")
runs=${2:-300}
# shellcheck source=bench/lib.sh
. "$here/lib.sh"
[ -x "$tool" ] || { echo "no binary at $tool (build it first)" >&2; exit 1; }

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

csv=$work/startup.csv
hyperfine -N --style basic --warmup 20 --runs "$runs" --export-csv "$csv" \
  "$tool --version" "$tool spaces" "curl --version" >&2
result version-vs-curl "$(median_of "$csv" 1)" "$(median_of "$csv" 3)" 1000
result spaces-vs-curl "$(median_of "$csv" 2)" "$(median_of "$csv" 3)" 1000
