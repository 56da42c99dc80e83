# shellcheck shell=bash
# The set-up the browser runs share (sourced by tests/web/site_test.sh, tests/web/orca_test.sh
# and tools/bench/web_idle.sh, with $root naming the repository): Debian's node modules on the path,
# the browser, puppeteer-core of tests/web/package-lock.json in build/web/node, and the built
# site served on a free port of 127.0.0.1.
: "${root:?names the repository}"
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
chromium="${HESTIVA_CHROMIUM:-/usr/bin/chromium}"
node_dir="$root/build/web/node"

# Exits with 77 (skipped) when the compiler, node, npm or Chromium is missing.
require_web_tools() {
  local tool
  for tool in emcc node npm "$chromium"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "$tool is not installed: the web test is skipped (tools/test.sh installs it as root)"
      exit 77
    fi
  done
}

# puppeteer-core at the version of the lock file, in the build folder; no browser download.
install_puppeteer() {
  if ! cmp -s "$root/tests/web/package-lock.json" "$node_dir/package-lock.json" ||
    [ ! -d "$node_dir/node_modules/puppeteer-core" ]; then
    rm -rf "$node_dir"
    mkdir -p "$node_dir"
    cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$node_dir/"
    (cd "$node_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund \
      --loglevel=error)
  fi
}

# Serves build/web/site from a fresh folder $work (removed at exit, the server stopped, its log
# in $work/server.log); $address is the site's address once it listens. Fails when it never does.
serve_site() {
  work="$(mktemp -d)"
  server=""
  trap cleanup_site EXIT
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
}

cleanup_site() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  rm -rf "$work"
}
