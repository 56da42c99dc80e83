#!/usr/bin/env bash
# The browser page end to end: builds the site (tools/web.sh build), serves it on a free port
# of 127.0.0.1, and walks both pages in headless Chromium with real key events
# (tests/web/site_test.mjs; the files and the storage in tests/web/files_test.mjs; typing,
# keyboard-only use and layout in page_keys_test.mjs, the screen-reader side in
# page_reader_test.mjs), comparing with the same program on the script host
# ($HESTIVA_REFERENCE_RUN); then the site as an app, with its service worker, from a server of
# its own (tests/web/app_test.mjs). Skipped (status 77) when the compiler, Chromium or npm is
# missing: tools/test.sh installs them on a Debian machine as root.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
chromium="${HESTIVA_CHROMIUM:-/usr/bin/chromium}"
for tool in emcc node npm "$chromium"; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed: the web test is skipped (tools/test.sh installs it as root)"
    exit 77
  fi
done
: "${HESTIVA_REFERENCE_RUN:?names the script-host runner (built with the tests)}"
: "${HESTIVA_INITVAL_DEFAULTS:?names initval_defaults (built with the tools)}"

"$root/tools/web.sh" build

# puppeteer-core at the version of the lock file, in the build folder; no browser download.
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
node "$root/hosts/web/serve.mjs" "$root/build/web/site" 0 >"$work/address" 2>"$work/server.log" &
server=$!
for _ in $(seq 100); do
  [ -s "$work/address" ] && break
  sleep 0.05
done
address="$(head -n 1 "$work/address")"
[ -n "$address" ] || {
  cat "$work/server.log"
  echo "FAIL: the server did not start"
  exit 1
}

HESTIVA_SITE_URL="$address" HESTIVA_SITE_DIR="$root/build/web/site" HESTIVA_CHROMIUM="$chromium" \
  HESTIVA_NODE_MODULES="$node_dir/node_modules" HESTIVA_WORK="$work" \
  node --test --test-concurrency=1 "$root/tests/web/site_test.mjs" "$root/tests/web/files_test.mjs" \
    "$root/tests/web/page_keys_test.mjs" "$root/tests/web/page_reader_test.mjs" \
    "$root/tests/web/app_test.mjs"
