#!/usr/bin/env bash
# The browser page's processor time at rest (the main menu against a bare page blinking a canvas
# of the same size) and its JavaScript heap over 2000 keys, in headless Chromium: builds the
# site, installs puppeteer-core of tests/web/package-lock.json in build/web/node (as the web test
# does), serves the site on a free port of 127.0.0.1 and runs tools/bench/web_idle.mjs.
#   tools/bench/web_idle.sh          (HESTIVA_IDLE_SECONDS=30 sets the span measured)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=tests/web/node_setup.sh
. "$root/tests/web/node_setup.sh"
"$root/tools/web.sh" build >/dev/null
install_puppeteer
serve_site
HESTIVA_SITE_URL="$address" HESTIVA_NODE_MODULES="$node_dir/node_modules" \
  HESTIVA_CHROMIUM="$chromium" node "$root/tools/bench/web_idle.mjs"
