#!/usr/bin/env bash
# Builds the Debian packages as a user would (the README's package command), unpacks them into a
# root of their own and checks what they hold: the file list, the manual pages (rendered by man
# without a warning), the desktop entries (desktop-file-validate), the copyright files, lintian's
# pedantic report (clean) and the hardening of the binaries; then runs the unpacked hestiva
# from an empty folder in tmux to the main menu and out with F10, far from the build tree.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.bash"
src="${HESTIVA_SOURCE_DIR:?HESTIVA_SOURCE_DIR names the source folder}"
for tool in cpack dpkg-deb man desktop-file-validate; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done

# The README's package command: the package preset (a release build without the tests, with the
# hardening flags) and its build, which makes the packages.
build="$src/build/package"
rm -f "$build"/*.deb
(cd "$src" && cmake --preset package) >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; fail "the package build could not be configured"; }
(cd "$src" && cmake --build --preset package -j "$(nproc)") >"$work/build.log" 2>&1 ||
  { tail -n 40 "$work/build.log"; fail "the package build failed"; }
main_deb=("$build"/hestiva_*.deb)
window_deb=("$build"/hestiva-window_*.deb)
[ -f "${main_deb[0]}" ] && [ -f "${window_deb[0]}" ] || fail "cpack made no hestiva and hestiva-window packages"

# What each package holds: only what the programs need.
listing() { dpkg-deb -c "$1" | awk '{print $NF}' | grep -v '/$' | sed 's|^\./||' | sort; }
want_main="usr/bin/hestiva
usr/bin/hestiva-setup
usr/share/doc/hestiva/README.md
usr/share/doc/hestiva/changelog.gz
usr/share/doc/hestiva/copyright
usr/share/hestiva/INITVAL.DFV
usr/share/man/man1/hestiva-setup.1.gz
usr/share/man/man1/hestiva.1.gz"
got_main="$(listing "${main_deb[0]}")"
[ "$got_main" = "$want_main" ] || fail "hestiva holds
$got_main
expected
$want_main"
got_window="$(listing "${window_deb[0]}")"
# The module in a private folder of the architecture's library folder (lib/<multiarch>/hestiva).
module="$(grep -E '^usr/lib/[^/]+/hestiva/hestiva-window\.so$' <<<"$got_window" || true)"
[ -n "$module" ] || fail "hestiva-window holds no usr/lib/<multiarch>/hestiva/hestiva-window.so: $got_window"
for file in usr/share/applications/hestiva.desktop usr/share/applications/hestiva-setup.desktop \
  usr/share/doc/hestiva-window/copyright "$module" \
  usr/share/icons/hicolor/{48x48,128x128,256x256}/apps/hestiva.png; do
  grep -qx "$file" <<<"$got_window" || fail "hestiva-window lacks $file (it holds: $got_window)"
done
# A terminal-only install pulls in no desktop library; the window package brings SDL2.
depends="$(dpkg-deb -f "${main_deb[0]}" Depends)"
grep -Eqi 'sdl|x11|wayland|pulse|asound' <<<"$depends" && fail "hestiva depends on $depends"
dpkg-deb -f "${window_deb[0]}" Depends | grep -q 'libsdl2' || fail "hestiva-window does not depend on SDL2"

root="$work/root"
dpkg-deb -x "${main_deb[0]}" "$root"
dpkg-deb -x "${window_deb[0]}" "$root"

for page in hestiva hestiva-setup; do
  warnings="$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "man $page warns: $warnings"
done
for entry in hestiva hestiva-setup; do
  desktop-file-validate "$root/usr/share/applications/$entry.desktop" ||
    fail "the desktop entry $entry.desktop is not valid"
done
grep -qx 'Exec=hestiva-setup --desktop' "$root/usr/share/applications/hestiva-setup.desktop" ||
  fail "the setup entry does not run hestiva-setup --desktop"
# Both copyright files in the machine-readable format, with the project's licence.
for package in hestiva hestiva-window; do
  copyright="$root/usr/share/doc/$package/copyright"
  head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "$package's copyright file is not in the machine-readable format"
  grep -qx 'Copyright: 2026 The Hestiva developers' "$copyright" || fail "$package's copyright names no holder"
  grep -qx 'License: Expat' "$copyright" || fail "$package's copyright gives no MIT (Expat) licence"
done
for size in 48 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/hestiva.png"
  [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "$icon is no PNG"
  # The PNG header's width and height (big-endian, bytes 17-24).
  [ "$(dd if="$icon" bs=1 skip=16 count=8 2>/dev/null | od -An -tu1 | tr -s ' ')" = \
    " 0 0 $((size >> 8)) $((size & 255)) 0 0 $((size >> 8)) $((size & 255))" ] || fail "$icon is not $size x $size"
done
if command -v lintian >/dev/null 2>&1; then
  # Clean at the pedantic level: no error, warning, information or pedantic tag. The only
  # override (usr/share/lintian/overrides/hestiva-window, shown as O: here) is the menu
  # entries' commands, which are in the package hestiva.
  lintian --pedantic -I --show-overrides "${main_deb[0]}" "${window_deb[0]}" >"$work/lintian.txt" 2>&1 || true
  tags="$(grep -E '^[EWIPX]: ' "$work/lintian.txt" || true)"
  [ -z "$tags" ] || fail "lintian --pedantic: $tags"
  overridden="$(grep -E '^O: ' "$work/lintian.txt" | grep -Ev ': desktop-command-not-in-package hestiva(-setup)? ' || true)"
  [ -z "$overridden" ] || fail "lintian overrides more than the menu entries' commands: $overridden"
  # The hardening flags, as lintian's hardening tags look for them: bind-now, PIE, fortified
  # calls; and no .comment section left by the compilers.
  for binary in usr/bin/hestiva usr/bin/hestiva-setup "$module"; do
    dynamic="$(readelf -d "$root/$binary")" segments="$(readelf -lW "$root/$binary")"
    symbols="$(nm -D "$root/$binary")" sections="$(readelf -S "$root/$binary")"
    grep -q 'BIND_NOW' <<<"$dynamic" || fail "$binary is not linked with bind-now"
    grep -q 'GNU_RELRO' <<<"$segments" || fail "$binary has no RELRO segment"
    grep -q '__stack_chk_fail' <<<"$symbols" || fail "$binary has no stack protector"
    grep -q '_chk@' <<<"$symbols" || fail "$binary calls no fortified function"
    grep -q '\.comment' <<<"$sections" && fail "$binary keeps a .comment section"
  done
  for binary in usr/bin/hestiva usr/bin/hestiva-setup; do
    [ "$(readelf -h "$root/$binary" | grep -c 'Position-Independent Executable')" = 1 ] ||
      fail "$binary is no PIE"
  done
fi

"$root/usr/bin/hestiva" --version | grep -qx "hestiva 1.20" || fail "hestiva --version says $("$root/usr/bin/hestiva" --version)"
"$root/usr/bin/hestiva-setup" --version | grep -qx "hestiva-setup 1.20" || fail "hestiva-setup --version"

# The unpacked hestiva finds the window module in its library folder: on SDL's driver without a
# display the window opens (and waits for keys until the test stops it) instead of saying that
# the module is missing.
status=0
mkdir "$work/windowed"
(cd "$work/windowed" && HESTIVA_WINDOW_DRIVER=dummy SDL_AUDIODRIVER=dummy timeout 2 \
  "$root/usr/bin/hestiva" --window </dev/null >"$work/window.log" 2>&1) || status=$?
[ "$status" = 124 ] || { cat "$work/window.log"; fail "the unpacked hestiva --window ended with $status"; }

# The unpacked hestiva in an empty folder: it gives the folder the default INITVAL.DFV and runs.
empty="$work/empty"
mkdir "$empty"
start_in_pane "$empty" "'$root/usr/bin/hestiva'"
wait_for "When ready, hit any key\."
keys x
wait_for "Choose an option:"
keys F10
wait_for "Are you SURE you want to exit\? "
keys y Enter
wait_for "^EXIT="
[ "$(exit_status)" = 0 ] || fail "hestiva ended with status $(exit_status)"
cmp -s "$empty/INITVAL.DFV" "$root/usr/share/hestiva/INITVAL.DFV" ||
  fail "the INITVAL.DFV written in the empty folder is not the installed default"
write_default_initval "$work"
cmp -s "$work/INITVAL.DFV" "$root/usr/share/hestiva/INITVAL.DFV" ||
  fail "the installed default INITVAL.DFV is not setup's default file"

# --desktop (the desktop entry's command) works in the documents folder's Hestiva folder, made on
# first use: the user's own documents folder from user-dirs.dirs, else ~/Documents. With no
# display the window cannot open (status 2), but the folder and its INITVAL.DFV are there.
home="$work/home"
mkdir -p "$home/.config"
printf '# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR="$HOME/Dokumente"\n' >"$home/.config/user-dirs.dirs"
status=0
(cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CONFIG_HOME HOME="$home" \
  "$root/usr/bin/hestiva" --desktop </dev/null >/dev/null 2>&1) || status=$?
[ "$status" = 2 ] || fail "hestiva --desktop without a display ended with $status, not 2"
cmp -s "$home/Dokumente/Hestiva/INITVAL.DFV" "$root/usr/share/hestiva/INITVAL.DFV" ||
  fail "hestiva --desktop did not start in ~/Dokumente/Hestiva"
rm "$home/.config/user-dirs.dirs"
(cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CONFIG_HOME HOME="$home" \
  "$root/usr/bin/hestiva" --desktop </dev/null >/dev/null 2>&1) || true
[ -f "$home/Documents/Hestiva/INITVAL.DFV" ] || fail "hestiva --desktop did not fall back to ~/Documents/Hestiva"
# hestiva-setup --desktop (the "Hestiva setup" entry) works in the same folder: without a
# display it cannot open its window either, but it has entered the folder, made for it.
home="$work/home2"
mkdir -p "$home"
status=0
(cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CONFIG_HOME HOME="$home" \
  "$root/usr/bin/hestiva-setup" --desktop </dev/null >/dev/null 2>"$work/setup.err") || status=$?
[ "$status" = 2 ] || fail "hestiva-setup --desktop without a display ended with $status, not 2"
[ -d "$home/Documents/Hestiva" ] || fail "hestiva-setup --desktop did not make ~/Documents/Hestiva"
grep -q "cannot open a window" "$work/setup.err" || fail "hestiva-setup --desktop said $(cat "$work/setup.err")"
echo "PASS: the Debian packages"
