#!/usr/bin/env python3
"""Runs inside a terminal: raw mode, optionally the keypad and Alt set up as the terminal host
sets them up, then every chunk of bytes the terminal sends is written to a log with the time it
came (milliseconds since 1970), until a lone "q" arrives. Used by record_keys.sh; not part of the build."""
import os
import subprocess
import sys
import termios
import time
import tty


def terminfo(cap):
    try:
        return subprocess.run(["tput", cap], capture_output=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return b""


def main():
    log_path, mode = sys.argv[1], sys.argv[2]
    fd = sys.stdin.fileno()
    saved = termios.tcgetattr(fd)
    tty.setraw(fd)
    setup = b""
    if mode == "host":
        setup = terminfo("smkx") + b"\x1b[?1036s\x1b[?1036h"
    elif mode == "restored":  # set up as the host does, then given back as the host leaves
        setup = terminfo("smkx") + b"\x1b[?1036s\x1b[?1036h" + terminfo("rmkx") + b"\x1b[?1036r"
    os.write(sys.stdout.fileno(), setup + b"recording (" + mode.encode() + b")\r\n")
    with open(log_path + ".part", "w") as log:
        log.write("TERM %s\nsetup %s\n" % (os.environ.get("TERM", ""), setup.hex()))
        log.flush()
        open(log_path + ".ready", "w").close()
        while True:
            chunk = os.read(fd, 4096)
            if not chunk or chunk == b"q":
                break
            log.write("%d %s\n" % (int(time.time() * 1000), chunk.hex()))
            log.flush()
    termios.tcsetattr(fd, termios.TCSADRAIN, saved)
    os.rename(log_path + ".part", log_path)


main()
