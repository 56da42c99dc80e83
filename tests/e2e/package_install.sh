#!/usr/bin/env bash
# Builds the Debian packages as a user would (a release build and CPack), unpacks them into a
# root of their own and checks what they hold: the file list, the manual pages (rendered by man
# without a warning), the desktop entry (desktop-file-validate), lintian's report; then runs the
# unpacked hestiva from an empty folder in tmux to the main menu and out with F10, far from the
# build tree.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.bash"
src="${HESTIVA_SOURCE_DIR:?HESTIVA_SOURCE_DIR names the source folder}"
for tool in cpack dpkg-deb man desktop-file-validate; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done

build="$src/build/package"
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DHESTIVA_TESTS=OFF >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; fail "the package build could not be configured"; }
cmake --build "$build" -j "$(nproc)" >"$work/build.log" 2>&1 ||
  { tail -n 40 "$work/build.log"; fail "the package build failed"; }
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB) >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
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
for file in usr/share/applications/hestiva.desktop usr/share/doc/hestiva-window/copyright \
  usr/lib/hestiva/hestiva-window.so \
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
desktop-file-validate "$root/usr/share/applications/hestiva.desktop" ||
  fail "the desktop entry is not valid"
for size in 48 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/hestiva.png"
  [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "$icon is no PNG"
  # The PNG header's width and height (big-endian, bytes 17-24).
  [ "$(dd if="$icon" bs=1 skip=16 count=8 2>/dev/null | od -An -tu1 | tr -s ' ')" = \
    " 0 0 $((size >> 8)) $((size & 255)) 0 0 $((size >> 8)) $((size & 255))" ] || fail "$icon is not $size x $size"
done
if command -v lintian >/dev/null 2>&1; then
  # Errors about the copyright file are allowed: the project has chosen no licence yet.
  errors="$(lintian "${main_deb[0]}" "${window_deb[0]}" 2>/dev/null | grep '^E:' | grep -v copyright || true)"
  [ -z "$errors" ] || fail "lintian: $errors"
fi

"$root/usr/bin/hestiva" --version | grep -qx "hestiva 1.20" || fail "hestiva --version says $("$root/usr/bin/hestiva" --version)"
"$root/usr/bin/hestiva-setup" --version | grep -qx "hestiva-setup 1.20" || fail "hestiva-setup --version"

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
echo "PASS: the Debian packages"
