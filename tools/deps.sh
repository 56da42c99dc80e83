# Sourced by the project's scripts: installs the Debian packages the build needs when missing.
hestiva_install_deps() {
  local want=(cmake g++ make pkg-config python3)
  # The tests cover the window host too; a plain build needs neither SDL2 nor a font.
  [ "${1:-}" = test ] && want+=(libgtest-dev libgmock-dev tmux xvfb xauth xdotool imagemagick
                                 libsdl2-dev console-setup-linux xterm xfonts-base
                                 clang libclang-rt-14-dev clang-format clang-tidy openbox x11-utils
                                 dpkg-dev fakeroot man-db desktop-file-utils lintian)
  [ "${1:-}" = window ] && want+=(libsdl2-dev console-setup-linux)
  # The browser build (tools/web.sh) and its tests in headless Chromium (puppeteer-core from
  # npm) and with Orca, without the packages these merely recommend (a desktop's worth for
  # Chromium).
  local lean=()
  case "${1:-}" in
    web) lean+=(emscripten node-acorn console-setup-linux) ;;
    # The screen reader for the page's test with it (about 90 MB with what it needs).
    test) lean+=(emscripten node-acorn chromium orca dbus-daemon dbus-bin) ;;
  esac
  # node and npm: Debian's, unless a node of another origin (with its own npm) is installed.
  [ "${1:-}" = web ] && ! command -v node >/dev/null && lean+=(nodejs)
  [ "${1:-}" = test ] && ! command -v npm >/dev/null && lean+=(nodejs npm)
  local missing=() missingLean=() installed p
  # One question to dpkg for all of them (a run of tools/run.sh with a current build takes a
  # fraction of a second, and a dpkg process for each package would be a good part of it).
  installed=" $(dpkg-query -W -f='${Package}:${db:Status-Status} ' "${want[@]}" ${lean[@]+"${lean[@]}"} 2>/dev/null) "
  for p in "${want[@]}"; do
    [[ "$installed" == *" $p:installed "* ]] || missing+=("$p")
  done
  for p in ${lean[@]+"${lean[@]}"}; do
    [[ "$installed" == *" $p:installed "* ]] || missingLean+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ] || [ ${#missingLean[@]} -gt 0 ]; then
    if [ "$(id -u)" = 0 ]; then
      apt-get update -qq
      if [ ${#missing[@]} -gt 0 ]; then
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
      fi
      if [ ${#missingLean[@]} -gt 0 ]; then
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
          "${missingLean[@]}" >/dev/null
      fi
    else
      missing+=(${missingLean[@]+"${missingLean[@]}"})
      echo "Please install: ${missing[*]} (for example: sudo apt-get install ${missing[*]})" >&2
      return 1
    fi
  fi
}
