#!/usr/bin/env bash
# window_full_screen.sh under a window manager of the desktop (Debian's openbox).
HESTIVA_WM=openbox exec bash "$(dirname "$0")/window_full_screen.sh"
