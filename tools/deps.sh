# Sourced by the project's scripts: installs the Debian packages the build needs when missing.
hestiva_install_deps() {
  local want=(cmake g++ make pkg-config)
  # The tests cover the window host too; a plain build needs neither SDL2 nor a font.
  [ "${1:-}" = test ] && want+=(libgtest-dev libgmock-dev tmux xvfb xauth xdotool imagemagick
                                 libsdl2-dev console-setup-linux
                                 clang libclang-rt-14-dev)
  [ "${1:-}" = window ] && want+=(libsdl2-dev console-setup-linux)
  local missing=()
  for p in "${want[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" = 0 ]; then
      apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
    else
      echo "Please install: ${missing[*]} (for example: sudo apt-get install ${missing[*]})" >&2
      return 1
    fi
  fi
}
