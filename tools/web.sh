#!/usr/bin/env bash
# Hestiva in the browser.
#   tools/web.sh build   builds the site into build/web/site/ (static files: the two pages, the
#                        page scripts and style, hestiva.js and hestiva.wasm, the icons drawn
#                        from the welcome screen, the app's manifest, the service worker and
#                        build.json), installing the compiler (Debian's emscripten) first on a
#                        fresh Debian machine as root
#   tools/web.sh stamp <folder>
#                        writes the folder's build.json again (the build's name and each file's
#                        SHA-256), for a site changed after the build: the service worker takes
#                        a new build only when its files match that list
#   tools/web.sh serve   serves build/web/site/ on http://127.0.0.1:8080/ (the next free port if
#                        that one is taken) and prints the address; Ctrl-C stops it
# Run from anywhere; the paths are the checkout's.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
site="$root/build/web/site"
cmake_dir="$root/build/web/cmake"
icon_dir="$root/build/web/icon"

usage() {
  echo "Usage: $0 build|serve|stamp <folder>" >&2
  exit 2
}

# Debian's emscripten runs its optimiser on node with the acorn module of node-acorn; a node
# that is not Debian's own does not look there by itself.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

build() {
  cd "$root"
  source tools/deps.sh
  hestiva_install_deps web
  local jobs log
  jobs=$(nproc 2>/dev/null || echo 2)
  ((jobs > 6)) && jobs=6
  log="$(mktemp)"
  trap 'rm -f "$log"' RETURN
  if ! { emcmake cmake -S "$root" -B "$cmake_dir" -DCMAKE_BUILD_TYPE=Release \
    -DHESTIVA_TESTS=OFF -DHESTIVA_WINDOW=OFF &&
    cmake --build "$cmake_dir" -j "$jobs" --target hestiva_web; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "$0: the web build failed" >&2
    exit 1
  fi
  # The page's icon is the installed programs' 48-pixel icon, drawn from the welcome screen by
  # the program's own frame code: that drawing tool runs here, so it is built for this machine.
  if ! { cmake -S "$root" -B "$icon_dir" -DCMAKE_BUILD_TYPE=Release -DHESTIVA_TESTS=OFF \
    -DHESTIVA_WINDOW=OFF && cmake --build "$icon_dir" -j "$jobs" --target make_icon &&
    "$icon_dir/tools/icon/make_icon" "$icon_dir"; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "$0: drawing the icon failed" >&2
    exit 1
  fi
  # A fresh folder: build.json lists every file in it.
  rm -rf "$site"
  mkdir -p "$site"
  cp "$root"/hosts/web/site/* "$site/"
  # The two pages are one page that runs either program: its title, the program's name and the
  # link to the other page are all that differ.
  page "Hestiva" hestiva \
    '<a href="setup.html">setup</a> (the site and household defaults in INITVAL.DFV)' \
    >"$site/index.html"
  page "Hestiva setup" setup '<a href="index.html">Hestiva</a>' >"$site/setup.html"
  cp "$cmake_dir/programs/web/hestiva.js" "$cmake_dir/programs/web/hestiva.wasm" "$site/"
  cp "$icon_dir/hestiva-48.png" "$site/favicon.png"
  cp "$icon_dir/hestiva-192.png" "$site/icon-192.png"
  cp "$icon_dir/hestiva-512.png" "$site/icon-512.png"
  cp "$icon_dir/hestiva-maskable-512.png" "$site/icon-maskable-512.png"
  rm -f "$site/build.json"
  stamp "$site"
  echo "Built the site in $site"
}

# build.json: the site's files with their SHA-256, and the build's name, the first 16 digits of
# the hash of that list. The service worker (sw.js) keeps each build in a cache of that name and
# takes a new one only once every file it fetched has the hash listed here. The worker itself
# and the list are not in it: the browser fetches the worker on its own.
stamp() {
  local dir="$1" name sums build first=1
  [ -d "$dir" ] || {
    echo "$0: no folder $dir" >&2
    exit 1
  }
  local -a files=()
  for name in "$dir"/*; do
    name="${name##*/}"
    [ -f "$dir/$name" ] || continue
    case "$name" in
      build.json | sw.js) continue ;;
    esac
    # Only plain names: the worker leaves any other file to the server.
    [[ "$name" =~ ^[A-Za-z0-9][A-Za-z0-9._-]*$ ]] || continue
    files+=("$name")
  done
  sums="$(cd "$dir" && sha256sum -- "${files[@]}")"
  build="$(printf '%s\n' "$sums" | sha256sum | cut -c1-16)"
  {
    printf '{\n  "build": "%s",\n  "files": {' "$build"
    while read -r hash name; do
      ((first)) || printf ','
      first=0
      printf '\n    "%s": "%s"' "$name" "$hash"
    done <<<"$sums"
    printf '\n  }\n}\n'
  } >"$dir/build.json.new"
  mv "$dir/build.json.new" "$dir/build.json"
}

# The page of hosts/web/page.html.in with its title, program and link to the other page.
page() {
  sed -e "s|@TITLE@|$1|g" -e "s|@PROGRAM@|$2|g" -e "s|@NAV@|$3|g" "$root/hosts/web/page.html.in"
}

serve() {
  [ -f "$site/index.html" ] || {
    echo "$0: no site in $site yet: run \"$0 build\" first" >&2
    exit 1
  }
  command -v node >/dev/null || {
    echo "$0: serving needs node (apt-get install nodejs)" >&2
    exit 1
  }
  exec node "$root/hosts/web/serve.mjs" "$site" "${HESTIVA_WEB_PORT:-8080}"
}

case "$#:${1:-}" in
  1:build) build ;;
  1:serve) serve ;;
  2:stamp) stamp "$2" ;;
  *) usage ;;
esac
