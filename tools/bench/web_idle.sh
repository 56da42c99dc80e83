#!/usr/bin/env bash
# The browser page's processor time at rest (the main menu against a bare page blinking a canvas
# of the same size) and its JavaScript heap over 2000 keys, in headless Chromium: builds the
# site, installs puppeteer-core of tests/web/package-lock.json in build/web/node (as the web test
# does), serves the site on a free port of 127.0.0.1 and runs tools/bench/web_idle.mjs.
#   tools/bench/web_idle.sh          (HESTIVA_IDLE_SECONDS=30 sets the span measured)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
"$root/tools/web.sh" build >/dev/null
node_dir="$root/build/web/node"
if ! cmp -s "$root/tests/web/package-lock.json" "$node_dir/package-lock.json" ||
  [ ! -d "$node_dir/node_modules/puppeteer-core" ]; then
  rm -rf "$node_dir"
  mkdir -p "$node_dir"
  cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$node_dir/"
  (cd "$node_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund \
    --loglevel=error)
fi
work="$(mktemp -d)"
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
node "$root/hosts/web/serve.mjs" "$root/build/web/site" 0 >"$work/address" 2>/dev/null &
server=$!
for _ in $(seq 100); do
  [ -s "$work/address" ] && break
  sleep 0.05
done
HESTIVA_SITE_URL="$(head -n 1 "$work/address")" HESTIVA_NODE_MODULES="$node_dir/node_modules" \
  HESTIVA_CHROMIUM="${HESTIVA_CHROMIUM:-/usr/bin/chromium}" node "$root/tools/bench/web_idle.mjs"
