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
# shellcheck source=tests/web/node_setup.sh
. "$root/tests/web/node_setup.sh"
require_web_tools
: "${HESTIVA_REFERENCE_RUN:?names the script-host runner (built with the tests)}"
: "${HESTIVA_INITVAL_DEFAULTS:?names initval_defaults (built with the tools)}"

"$root/tools/web.sh" build
install_puppeteer
serve_site

HESTIVA_SITE_URL="$address" HESTIVA_SITE_DIR="$root/build/web/site" HESTIVA_CHROMIUM="$chromium" \
  HESTIVA_NODE_MODULES="$node_dir/node_modules" HESTIVA_WORK="$work" \
  node --test --test-concurrency=1 "$root/tests/web/site_test.mjs" "$root/tests/web/files_test.mjs" \
    "$root/tests/web/page_keys_test.mjs" "$root/tests/web/page_reader_test.mjs" \
    "$root/tests/web/app_test.mjs"
