#!/usr/bin/env python3
"""Differential check of two builds of Hestiva and setup on the real terminal host.

Runs the same key scripts through two builds (a reference, usually an older release build, and
the build under test), each in a tmux pane of 80 x 25 of its own and in a fresh folder with its
own default INITVAL.DFV, and after every key compares everything a user sees or keeps: the pane
with its colours and attributes (capture-pane -e), the cursor's place and visibility, whether
the alternate screen is on, the number of beeps sent, every file of the folder byte for byte and
the exit status. The first difference of a script stops that script and is written out with
both screens and the keys that led there.

Usage:
  tools/diffcheck/diffcheck.py --ref BUILD_DIR --new BUILD_DIR [--jobs N]
                               [--random COUNT --seed S --length KEYS] [SCRIPT ...]

A BUILD_DIR is a CMake build folder holding programs/Hestiva, programs/setup and
tools/initval_defaults. Without SCRIPT arguments every tools/diffcheck/scripts/*.keys runs.

Script form (one step a line; '#' begins a comment line):
  :run hestiva | :run setup    start the program (again) in the script's folder
  :wait SECONDS                let time pass in both panes, then compare
  :write NAME TEXT             write a file into both folders (TEXT with \\r \\n \\xHH escapes)
  :remove NAME                 remove a file from both folders
  :mkdir NAME                  make a folder in both folders
  :type TEXT                   type a whole line at once, faster than the program reads it
                               (characters, {Enter} {Bksp} {Tab} {Space})
  :signal TERM|HUP|INT|QUIT|PIPE   send the signal to both programs
  :readonly / :writable        make the folder read-only (a read-only bind mount) and back
  :disk SIZEk                  put the folder's files on a file system of that size (tmpfs),
                               to fill it up; both need root
  :resize COLUMNS ROWS         change the size of both panes (not compared while smaller
                               than 80 x 25: that screen differs on purpose)
  anything else                keys, sent one at a time with a comparison after each:
                               characters stand for themselves, {Enter} {Space} {Tab} {Esc}
                               {Bksp} {Del} {Ins} {Home} {End} {PgUp} {PgDn} {Up} {Down}
                               {Left} {Right} {F1}..{F12} {KP0}..{KP9} {KP+} {KP-} {KP*} {KP/}
                               {KP.} {KPEnter} {C-x} (Ctrl and a letter) {Raw-HH...} (bytes)
A lone {Esc} is followed by a wait of 1.3 s in both panes: the build under test reads Esc and a
digit within about a second as a function key, so a lone Esc takes effect only after that.
"""

from __future__ import annotations

import argparse
import concurrent.futures
import hashlib
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from dataclasses import dataclass, field
from pathlib import Path

HERE = Path(__file__).resolve().parent
VERBOSE = False
TRACE: Path | None = None  # where the reference screens of every step go, when asked
COLUMNS, ROWS = 80, 25

# The main menu's clock (date and time at the end of row 1) is the one text that differs
# between two runs; its form is kept, its digits are not compared.
CLOCK = re.compile(rb"[0-9]{2}-[0-9]{2}-[0-9]{4}  [0-9]{2}:[0-9]{2}:[0-9]{2}")

TMUX_NAMES = {
    "Enter": "Enter", "Space": "Space", "Tab": "Tab", "Esc": "Escape", "Bksp": "BSpace",
    "Del": "DC", "Ins": "IC", "Home": "Home", "End": "End", "PgUp": "PPage", "PgDn": "NPage",
    "Up": "Up", "Down": "Down", "Left": "Left", "Right": "Right", "BTab": "BTab",
    "KP+": "KP+", "KP-": "KP-", "KP*": "KP*", "KP/": "KP/", "KP.": "KP.", "KPEnter": "KPEnter",
}
for _n in range(1, 13):
    TMUX_NAMES[f"F{_n}"] = f"F{_n}"
for _n in range(10):
    TMUX_NAMES[f"KP{_n}"] = f"KP{_n}"


def parse_keys(line: str) -> list[str]:
    """Splits a key line into single keys, each in the script's own spelling."""
    keys, i = [], 0
    while i < len(line):
        if line[i] == "{":
            end = line.find("}", i + 1)
            if end < 0:
                raise ValueError(f"unclosed brace in {line!r}")
            name = line[i + 1:end]
            if not (name in TMUX_NAMES or re.fullmatch(r"C-[a-z@\[\\\]^_]", name)
                    or re.fullmatch(r"Raw-([0-9a-fA-F]{2})+", name)):
                raise ValueError(f"unknown key {{{name}}} in {line!r}")
            keys.append("{" + name + "}")
            i = end + 1
        else:
            keys.append(line[i])
            i += 1
    return keys


def tmux_args(key: str) -> list[str]:
    """The send-keys arguments that type one key."""
    if key.startswith("{"):
        name = key[1:-1]
        if name.startswith("Raw-"):
            return ["-H"] + [name[4 + j:6 + j] for j in range(0, len(name) - 4, 2)]
        if name.startswith("C-"):
            return [name]
        return [TMUX_NAMES[name]]
    return ["-l", key]


TYPED = {"{Enter}": b"\r", "{Bksp}": b"\x7f", "{Tab}": b"\t", "{Space}": b" "}


def typed_bytes(text: str) -> bytes:
    """The bytes of a line typed faster than the program reads: characters and the keys of
    TYPED only."""
    out = b""
    for key in parse_keys(text):
        if key.startswith("{"):
            if key not in TYPED:
                raise ValueError(f"{key} cannot be typed ahead in {text!r}")
            out += TYPED[key]
        else:
            out += key.encode("utf-8")
    return out


@dataclass
class Step:
    kind: str  # "run", "wait", "write", "remove", "type", "signal", "resize", "key"
    arg: str = ""
    extra: bytes = b""
    line: int = 0


def parse_script(text: str) -> list[Step]:
    steps: list[Step] = []
    for number, raw in enumerate(text.splitlines(), 1):
        if raw.startswith("#") or raw == "":
            continue
        if raw.startswith(":"):
            word, _, rest = raw[1:].partition(" ")
            if word == "run" and rest in ("hestiva", "setup"):
                steps.append(Step("run", rest, line=number))
            elif word == "wait":
                steps.append(Step("wait", str(float(rest)), line=number))
            elif word == "write":
                name, _, body = rest.partition(" ")
                data = body.encode("latin-1").decode("unicode_escape").encode("latin-1")
                steps.append(Step("write", name, data, line=number))
            elif word == "remove":
                steps.append(Step("remove", rest, line=number))
            elif word == "mkdir":
                steps.append(Step("mkdir", rest, line=number))
            elif word == "type":
                steps.append(Step("type", rest, typed_bytes(rest), line=number))
            elif word == "signal" and rest in ("TERM", "HUP", "INT", "QUIT", "PIPE"):
                steps.append(Step("signal", rest, line=number))
            elif word in ("readonly", "writable") and rest == "":
                steps.append(Step(word, line=number))
            elif word == "disk" and re.fullmatch(r"[0-9]+k", rest):
                steps.append(Step("disk", rest, line=number))
            elif word == "resize" and re.fullmatch(r"[0-9]+ [0-9]+", rest):
                steps.append(Step("resize", rest, line=number))
            else:
                raise ValueError(f"line {number}: unknown directive {raw!r}")
            continue
        for key in parse_keys(raw):
            steps.append(Step("key", key, line=number))
    return steps


# ---------------------------------------------------------------------------------------------
# Random scripts: seeded, so a difference found can be replayed with the same seed.

RANDOM_POOL = (
    [(str(d), 6) for d in range(10)]
    + [("{Enter}", 14), ("{Space}", 2), ("{Bksp}", 3), ("{Esc}", 1), ("{Tab}", 1)]
    + [(c, 1) for c in "yYnNaAsSlLbBpPeExX.-+*?=E"]
    + [(f"{{F{n}}}", 2) for n in range(1, 11) if n != 10]
    + [("{F10}", 1)]
    + [("{Up}", 2), ("{Down}", 2), ("{Left}", 2), ("{Right}", 2), ("{Home}", 1), ("{Del}", 1)]
)


def random_script(seed: int, length: int) -> str:
    rng = random.Random(seed)
    keys = [k for k, _ in RANDOM_POOL]
    weights = [w for _, w in RANDOM_POOL]
    lines = [f"# random keys, seed {seed}", ":run hestiva", "{Space}"]
    for _ in range(length):
        lines.append(rng.choices(keys, weights)[0])
    return "\n".join(lines) + "\n"


# ---------------------------------------------------------------------------------------------


class Tmux:
    """A tmux server of the tool's own, without user configuration."""

    def __init__(self) -> None:
        self.socket = f"diffcheck-{os.getpid()}"
        self.run("new-session", "-d", "-s", "keep", "-x", "80", "-y", "25", "sleep 86400")

    def run(self, *args: str, check: bool = True) -> str:
        out = subprocess.run(["tmux", "-u", "-L", self.socket, "-f", "/dev/null", *args],
                             capture_output=True, check=False)
        if check and out.returncode != 0:
            raise RuntimeError(f"tmux {' '.join(args)}: {out.stderr.decode(errors='replace')}")
        return out.stdout.decode("utf-8", errors="surrogateescape")

    def close(self) -> None:
        self.run("kill-server", check=False)


@dataclass
class Side:
    """One build's pane and folder."""

    label: str
    build: Path
    root: Path  # the script's scratch folder of this side
    tmux: Tmux
    session: str
    beeps_seen: int = 0
    out_read: int = 0
    osc_state: int = 0  # 0 text, 1 after ESC, 2 inside a string sequence, 3 ESC in a string
    started: bool = False
    columns: int = COLUMNS
    rows: int = ROWS
    mounts: int = 0

    @property
    def work(self) -> Path:
        return self.root / "work"

    def program(self, name: str) -> Path:
        return self.build / "programs" / ("Hestiva" if name == "hestiva" else "setup")

    def start(self, name: str, env: dict[str, str]) -> None:
        """Starts the program once the pane's output is piped to a file, so that not even the
        first beep of the start-up is missed; the status is written when it ends."""
        self.tmux.run("kill-session", "-t", self.session, check=False)
        for stale in ("go", "status"):
            (self.root / stale).unlink(missing_ok=True)
        self.out_read = 0
        self.osc_state = 0
        (self.root / "out.bin").write_bytes(b"")
        envs = " ".join(f"{k}='{v}'" for k, v in env.items())
        # The shell's own messages (a program ended by a signal) go nowhere; the program's
        # standard error goes to the pane.
        command = (f"exec 3>&2 2>/dev/null; while [ ! -e '{self.root}/go' ]; do sleep 0.01; "
                   f"done; env {envs} '{self.program(name)}' 2>&3; "
                   f"echo $? > '{self.root}/status'; exec sleep 86400")
        self.tmux.run("new-session", "-d", "-s", self.session, "-x", str(self.columns), "-y",
                      str(self.rows), "-c", str(self.work), command)
        self.tmux.run("pipe-pane", "-t", self.session, f"cat >> '{self.root}/out.bin'")
        (self.root / "go").write_bytes(b"")
        self.started = True

    def mount(self, *args: str) -> None:
        subprocess.run(["mount", *args], check=True, capture_output=True)
        self.mounts += 1

    def unmount_all(self) -> None:
        while self.mounts > 0:
            subprocess.run(["umount", "-l", str(self.work)], check=False, capture_output=True)
            self.mounts -= 1

    def small_disk(self, size: str) -> None:
        keep = {name: data for name, data in self.files().items()}
        self.mount("-t", "tmpfs", "-o", f"size={size}", "tmpfs", str(self.work))
        for name, data in keep.items():
            (self.work / name).write_bytes(data)

    def send_bytes(self, data: bytes) -> None:
        self.tmux.run("send-keys", "-t", self.session, "-H", *[f"{b:02x}" for b in data])

    def resize(self, columns: int, rows: int) -> None:
        self.tmux.run("resize-window", "-t", self.session, "-x", str(columns), "-y", str(rows))

    def signal(self, name: str) -> None:
        """Sends the signal to the program: the deepest process under the pane's shell that is
        not the shell's closing sleep."""
        pid = self.tmux.run("display", "-p", "-t", self.session, "#{pane_pid}").strip()
        target = None
        while True:
            try:
                children = Path(f"/proc/{pid}/task/{pid}/children").read_text().split()
            except (FileNotFoundError, ProcessLookupError):
                break
            children = [c for c in children
                        if "(sleep)" not in Path(f"/proc/{c}/stat").read_text()]
            if not children:
                break
            pid = target = children[0]
        if target is not None:
            subprocess.run(["kill", f"-{name}", target], check=False)

    def send(self, key: str) -> None:
        self.tmux.run("send-keys", "-t", self.session, *tmux_args(key))

    def pane(self) -> bytes:
        text = self.tmux.run("capture-pane", "-p", "-e", "-t", self.session)
        text = text.replace(str(self.build), "<build>")
        return CLOCK.sub(b"MM-DD-YYYY  hh:mm:ss", text.encode("utf-8", "surrogateescape"))

    def state(self) -> str:
        return self.tmux.run("display", "-p", "-t", self.session,
                             "cursor #{cursor_y},#{cursor_x} shown #{cursor_flag} "
                             "alternate #{alternate_on} size #{pane_width}x#{pane_height}").strip()

    def status(self) -> str | None:
        try:
            text = (self.root / "status").read_text().strip()
        except FileNotFoundError:
            return None
        return text or None

    def beeps(self) -> int:
        """Counts BEL bytes the program sent that were beeps, not the end of a string
        sequence (OSC, DCS, APC...)."""
        try:
            with open(self.root / "out.bin", "rb") as f:
                f.seek(self.out_read)
                data = f.read()
        except FileNotFoundError:
            return self.beeps_seen
        self.out_read += len(data)
        for b in data:
            s = self.osc_state
            if s == 0:
                if b == 0x1B:
                    self.osc_state = 1
                elif b == 0x07:
                    self.beeps_seen += 1
            elif s == 1:
                self.osc_state = 2 if b in (0x5D, 0x50, 0x5F, 0x5E, 0x58) else 0
            elif s == 2:
                if b == 0x07:
                    self.osc_state = 0
                elif b == 0x1B:
                    self.osc_state = 3
            else:
                self.osc_state = 0 if b == 0x5C else 2
        return self.beeps_seen

    def output_size(self) -> int:
        try:
            return (self.root / "out.bin").stat().st_size
        except FileNotFoundError:
            return 0

    def files(self) -> dict[str, bytes]:
        found = {}
        for path in sorted(self.work.rglob("*")):
            if path.is_file():
                found[str(path.relative_to(self.work))] = path.read_bytes()
        return found

    def waiting(self) -> bool:
        """True when every process under the pane's shell blocks in poll or select (waiting
        for a key), in a wait for its child (a wrapper script), or has ended."""
        pid = self.tmux.run("display", "-p", "-t", self.session, "#{pane_pid}").strip()
        todo = [pid]
        while todo:
            parent = todo.pop()
            try:
                children = Path(f"/proc/{parent}/task/{parent}/children").read_text().split()
            except (FileNotFoundError, ProcessLookupError, ValueError):
                continue
            for child in children:
                todo.append(child)
                try:
                    stat = Path(f"/proc/{child}/stat").read_text()
                    wchan = Path(f"/proc/{child}/wchan").read_text()
                except (FileNotFoundError, ProcessLookupError):
                    continue
                name = stat[stat.index("(") + 1:stat.rindex(")")]
                state = stat[stat.rindex(")") + 2]
                if name == "sleep" or state == "Z":
                    continue
                if state != "S" or not any(w in wchan for w in ("poll", "select", "wait")):
                    return False
        return True



XDOTOOL_NAMES = {
    "Enter": "Return", "Space": "space", "Tab": "Tab", "Esc": "Escape", "Bksp": "BackSpace",
    "Del": "Delete", "Ins": "Insert", "Home": "Home", "End": "End", "PgUp": "Prior",
    "PgDn": "Next", "Up": "Up", "Down": "Down", "Left": "Left", "Right": "Right",
    "KP+": "KP_Add", "KP-": "KP_Subtract", "KP*": "KP_Multiply", "KP/": "KP_Divide",
    "KP.": "KP_Decimal", "KPEnter": "KP_Enter",
}
for _n in range(1, 13):
    XDOTOOL_NAMES[f"F{_n}"] = f"F{_n}"
for _n in range(10):
    XDOTOOL_NAMES[f"KP{_n}"] = f"KP_{_n}"
XDOTOOL_CHARS = {
    " ": "space", ".": "period", "-": "minus", "+": "plus", "*": "asterisk", "?": "question",
    "=": "equal", "\\": "backslash", "/": "slash", ",": "comma", ":": "colon", ";": "semicolon",
    "!": "exclam", "'": "apostrophe", '"': "quotedbl", "#": "numbersign", "$": "dollar",
    "%": "percent", "&": "ampersand", "(": "parenleft", ")": "parenright", "_": "underscore",
    "<": "less", ">": "greater", "@": "at", "[": "bracketleft", "]": "bracketright",
    "^": "asciicircum", "{": "braceleft", "}": "braceright", "|": "bar", "~": "asciitilde",
    "`": "grave",
}


class WindowSide:
    """One build's program in a desktop window on a virtual X display of its own. The screen
    is the set of different pictures seen over 0.6 s (a blinking character or cursor changes
    phase every 267 ms, at a moment of its own in each program); beeps are not seen."""

    def __init__(self, label: str, build: Path, root: Path) -> None:
        self.label, self.build, self.root = label, build, root
        self.started = False
        self.display = ""
        self.xvfb: subprocess.Popen | None = None
        self.process: subprocess.Popen | None = None
        self.window = ""
        self.shots: dict[str, bytes] = {}
        self.mounts = 0
        self.columns, self.rows = COLUMNS, ROWS

    work = Side.work
    mount = Side.mount
    unmount_all = Side.unmount_all
    small_disk = Side.small_disk
    files = Side.files

    def program(self, name: str) -> Path:
        return self.build / "programs" / ("Hestiva" if name == "hestiva" else "setup")

    def _start_display(self) -> None:
        with WINDOW_LOCK:
            for n in range(150, 400):
                if not Path(f"/tmp/.X11-unix/X{n}").exists() and not Path(
                        f"/tmp/.X{n}-lock").exists() and n not in DISPLAYS_TAKEN:
                    DISPLAYS_TAKEN.add(n)
                    self.display = f":{n}"
                    break
        LIVE_WINDOWS.add(self)
        self.xvfb = subprocess.Popen(["Xvfb", self.display, "-screen", "0", "800x600x24",
                                      "-nolisten", "tcp"], stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        for _ in range(100):
            if Path(f"/tmp/.X11-unix/X{self.display[1:]}").exists():
                return
            time.sleep(0.05)
        raise RuntimeError(f"Xvfb {self.display} did not start")

    def env(self) -> dict[str, str]:
        env = dict(os.environ)
        env.update({"DISPLAY": self.display, "SDL_AUDIODRIVER": "dummy",
                    "SDL_RENDER_DRIVER": "software", "TZ": "UTC"})
        return env

    def start(self, name: str, env: dict[str, str]) -> None:
        if self.xvfb is None:
            self._start_display()
        self.stop()
        (self.root / "stderr.txt").write_bytes(b"")
        self.process = subprocess.Popen([str(self.program(name)), "--window"], cwd=self.work,
                                        env=self.env(), stdin=subprocess.DEVNULL,
                                        stdout=open(self.root / "stdout.txt", "wb"),
                                        stderr=open(self.root / "stderr.txt", "wb"))
        self.window = ""
        for _ in range(200):
            out = subprocess.run(["xdotool", "search", "--name", "."], env=self.env(),
                                 capture_output=True, text=True).stdout.split()
            if out:
                self.window = out[0]
                break
            if self.process.poll() is not None:
                break
            time.sleep(0.05)
        self.started = True

    def stop(self) -> None:
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def close(self) -> None:
        self.stop()
        if self.xvfb is not None:
            self.xvfb.kill()
            self.xvfb.wait()
            self.xvfb = None
            with WINDOW_LOCK:
                DISPLAYS_TAKEN.discard(int(self.display[1:]))
        LIVE_WINDOWS.discard(self)

    def send(self, key: str) -> None:
        if not self.window or self.process is None or self.process.poll() is not None:
            return
        if key.startswith("{"):
            name = key[1:-1]
            if name.startswith("C-"):
                sym = "ctrl+" + name[2:]
            elif name.startswith("Raw-"):
                return  # bytes are a terminal's, not a window's
            else:
                sym = XDOTOOL_NAMES[name]
        else:
            sym = XDOTOOL_CHARS.get(key, key)
        subprocess.run(["xdotool", "key", "--window", self.window, sym], env=self.env(),
                       capture_output=True)

    def send_bytes(self, data: bytes) -> None:
        for ch in data.decode("utf-8"):
            self.send({"\r": "{Enter}", "\x7f": "{Bksp}", "\t": "{Tab}"}.get(ch, ch))

    def signal(self, name: str) -> None:
        if self.process is not None and self.process.poll() is None:
            subprocess.run(["kill", f"-{name}", str(self.process.pid)], check=False)

    def resize(self, columns: int, rows: int) -> None:
        pass  # the window keeps its own size

    def status(self) -> str | None:
        if self.process is None:
            return None
        code = self.process.poll()
        if code is None:
            return None
        return str(code if code >= 0 else 128 - code)

    def beeps(self) -> int:
        return 0

    def output_size(self) -> int:
        return 0

    def waiting(self) -> bool:
        if self.process is None or self.process.poll() is not None:
            return True
        try:
            stat = Path(f"/proc/{self.process.pid}/stat").read_text()
            wchan = Path(f"/proc/{self.process.pid}/wchan").read_text()
        except FileNotFoundError:
            return True
        state = stat[stat.rindex(")") + 2]
        return state == "S" and any(w in wchan for w in ("poll", "select", "futex", "wait"))

    def _shot(self) -> bytes:
        if not self.window or self.status() is not None:
            return b""
        out = subprocess.run(["import", "-window", self.window, "-depth", "8", "rgb:-"],
                             env=self.env(), capture_output=True)
        return out.stdout

    @staticmethod
    def logical(data: bytes) -> bytes:
        """The 640 x 200 dots of the adapter's picture, read back from a 640 x 480 window at the
        middle of each dot's rows, each colour channel taken to the nearest of the adapter's
        four levels: so the comparison is of what the program drew, not of how the window
        scales it (whole rows or smoothly)."""
        width, height = 640, 480
        if len(data) != width * height * 3:
            return data
        stride = width * 3
        rows = [data[int((y + 0.5) * height / 200) * stride:][:stride] for y in range(200)]
        # The main menu's clock, columns 60 to 79 of row 1, differs from run to run.
        for y in range(8):
            rows[y] = rows[y][:59 * 8 * 3] + bytes(21 * 8 * 3)
        return b"".join(rows).translate(LEVELS)

    def pane(self) -> bytes:
        """The different pictures over 0.6 s, as a sorted list of their digests; the pictures
        are kept for the report."""
        seen: dict[str, bytes] = {}
        for i in range(5):
            if i:
                time.sleep(0.15)
            data = self._shot()
            seen[hashlib.sha1(self.logical(data)).hexdigest()[:12]] = data
        self.shots = seen
        text = (self.root / "stderr.txt").read_bytes() + (self.root / "stdout.txt").read_bytes()
        return (" ".join(sorted(seen)) + "\n").encode() + text.replace(
            str(self.build).encode(), b"<build>")

    def state(self) -> str:
        return ""


LEVELS = bytes(min((0, 85, 170, 255), key=lambda level: abs(level - v)) for v in range(256))
WINDOW_LOCK = threading.Lock()
LIVE_WINDOWS: set = set()  # closed at the end, also when the tool is stopped
DISPLAYS_TAKEN: set[int] = set()


@dataclass
class Snapshot:
    pane: bytes
    state: str
    beeps: int
    files: dict[str, bytes]
    status: str | None

    def differences(self, other: "Snapshot") -> list[str]:
        found = []
        if self.pane != other.pane:
            found.append("screen")
        if self.state != other.state:
            found.append(f"terminal state: {self.state!r} / {other.state!r}")
        if self.beeps != other.beeps:
            found.append(f"beeps so far: {self.beeps} / {other.beeps}")
        if self.status != other.status:
            found.append(f"exit status: {self.status} / {other.status}")
        names = sorted(set(self.files) | set(other.files))
        for name in names:
            a, b = self.files.get(name), other.files.get(name)
            if a != b:
                if a is None or b is None:
                    found.append(f"file {name}: only in {'new' if a is None else 'reference'}")
                else:
                    at = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]),
                              min(len(a), len(b)))
                    found.append(f"file {name}: {len(a)} / {len(b)} bytes, first difference at "
                                 f"byte {at}")
        return found


def settle(sides: list, quiet: float, limit: float = 20.0) -> None:
    """Waits until neither pane nor output has changed for `quiet` seconds and each program
    blocks waiting for a key (or has ended)."""
    start = time.monotonic()
    if isinstance(sides[0], WindowSide):
        time.sleep(quiet)
        while not all(s.waiting() for s in sides) and time.monotonic() - start < limit:
            time.sleep(0.04)
        return
    last = None
    changed = time.monotonic()
    while True:
        now_view = [(s.pane(), s.state(), s.output_size(), s.status()) for s in sides]
        now = time.monotonic()
        if now_view != last:
            last = now_view
            changed = now
        elif now - changed >= quiet and all(s.waiting() for s in sides):
            return
        if now - start > limit:
            return
        time.sleep(0.04)


def snapshot(side: Side) -> Snapshot:
    if not side.started:
        return Snapshot(b"", "", 0, side.files(), None)
    return Snapshot(side.pane(), side.state(), side.beeps(), side.files(), side.status())


def snapshots(sides: list) -> list[Snapshot]:
    """The snapshots of both sides, taken at the same time (a window's takes 0.6 s)."""
    if isinstance(sides[0], WindowSide):
        with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
            return list(pool.map(snapshot, sides))
    return [snapshot(s) for s in sides]


@dataclass
class Result:
    name: str
    keys: int = 0
    steps: int = 0
    difference: list[str] = field(default_factory=list)
    report: str = ""
    error: str = ""


@dataclass
class Options:
    quiet: float = 0.25
    columns: int = COLUMNS
    rows: int = ROWS
    env: dict[str, str] = field(default_factory=dict)
    window: bool = False


def run_script(name: str, text: str, ref: Path, new: Path, tmux: Tmux, out_dir: Path,
               options: Options) -> Result:
    quiet = options.quiet
    result = Result(name)
    steps = parse_script(text)
    scratch = Path(tempfile.mkdtemp(prefix="diffcheck-"))
    tag = re.sub(r"[^A-Za-z0-9]", "_", name)[-40:] + f"_{os.getpid()}_{threading.get_ident()}"
    if options.window:
        sides = [WindowSide("reference", ref, scratch / "ref"),
                 WindowSide("new", new, scratch / "new")]
    else:
        sides = [Side("reference", ref, scratch / "ref", tmux, f"r{tag}"),
                 Side("new", new, scratch / "new", tmux, f"n{tag}")]
    for side in sides:
        side.columns, side.rows = options.columns, options.rows
    env = {"TERM": "tmux-256color", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "TZ": "UTC"}
    env.update(options.env)
    history: list[str] = []
    small = options.columns < COLUMNS or options.rows < ROWS
    try:
        for side in sides:
            side.work.mkdir(parents=True)
            subprocess.run([str(side.build / "tools" / "initval_defaults")], cwd=side.work,
                           check=True)
        snaps = snapshots(sides)
        diff = snaps[0].differences(snaps[1])
        for step in steps:
            if diff:
                break
            result.steps += 1
            if step.kind == "run":
                history.append(f":run {step.arg}")
                for side in sides:
                    side.start(step.arg, env)
            elif step.kind == "wait":
                history.append(f":wait {step.arg}")
                time.sleep(float(step.arg))
            elif step.kind == "write":
                history.append(f":write {step.arg}")
                for side in sides:
                    (side.work / step.arg).write_bytes(step.extra)
            elif step.kind == "remove":
                history.append(f":remove {step.arg}")
                for side in sides:
                    (side.work / step.arg).unlink(missing_ok=True)
            elif step.kind == "mkdir":
                history.append(f":mkdir {step.arg}")
                for side in sides:
                    (side.work / step.arg).mkdir(parents=True, exist_ok=True)
            elif step.kind == "type":
                history.append(f":type {step.arg}")
                result.keys += len(step.extra)
                for side in sides:
                    side.send_bytes(step.extra)
            elif step.kind == "signal":
                history.append(f":signal {step.arg}")
                for side in sides:
                    side.signal(step.arg)
            elif step.kind == "readonly":
                history.append(":readonly")
                for side in sides:
                    side.mount("--bind", str(side.work), str(side.work))
                    side.mount("-o", "remount,ro,bind", str(side.work))
                    side.mounts -= 1  # one mount, remounted
            elif step.kind == "writable":
                history.append(":writable")
                for side in sides:
                    side.unmount_all()
            elif step.kind == "disk":
                history.append(f":disk {step.arg}")
                for side in sides:
                    side.small_disk(step.arg)
            elif step.kind == "resize":
                history.append(f":resize {step.arg}")
                columns, rows = (int(v) for v in step.arg.split())
                for side in sides:
                    side.resize(columns, rows)
            else:
                history.append(step.arg)
                result.keys += 1
                if not all(s.started for s in sides):
                    raise ValueError(f"line {step.line}: keys before :run")
                for side in sides:
                    side.send(step.arg)
                if step.arg == "{Esc}":
                    time.sleep(1.3)
            if all(s.started for s in sides):
                settle(sides, quiet)
            if step.kind == "resize":
                small = columns < COLUMNS or rows < ROWS
            if small:
                continue  # a terminal too small is handled differently on purpose
            snaps = snapshots(sides)
            diff = snaps[0].differences(snaps[1])
            if TRACE is not None and snaps[0].pane:
                plain = re.sub(rb"\x1b\[[0-9;]*m", b"", snaps[0].pane).decode("utf-8", "replace")
                with open(TRACE / (re.sub(r"[^A-Za-z0-9._-]", "_", name) + ".trace.txt"),
                          "a") as trace:
                    trace.write(f"=== step {result.steps}: {history[-1]} "
                                f"({snaps[0].state}, beeps {snaps[0].beeps})\n{plain}\n")
            if diff and VERBOSE:
                print(f"{name}: step {result.steps} looks again: {diff}", flush=True)
            if diff:
                # Slow screens and queued beeps: look again after a long quiet time before
                # calling it a difference.
                if all(s.started for s in sides):
                    settle(sides, 1.5)
                snaps = snapshots(sides)
                diff = snaps[0].differences(snaps[1])
        if diff:
            result.difference = diff
            result.report = describe(name, history, snaps, diff, sides, out_dir)
            (out_dir / (re.sub(r"[^A-Za-z0-9._-]", "_", name) + ".diff.txt")).write_text(
                result.report)
    except Exception as error:  # a broken script or tool: reported, the other scripts go on
        result.error = f"{type(error).__name__}: {error}"
    finally:
        for side in sides:
            if isinstance(side, WindowSide):
                side.close()
            else:
                tmux.run("kill-session", "-t", side.session, check=False)
        for side in sides:
            side.unmount_all()
        shutil.rmtree(scratch, ignore_errors=True)
    return result


def describe(name: str, history: list[str], snaps: list[Snapshot], diff: list[str],
             sides: list | None = None, out_dir: Path | None = None) -> str:
    lines = [f"script {name}: difference after step {len(history)}"]
    for side in sides or []:
        for digest, data in getattr(side, "shots", {}).items():
            if data and out_dir is not None:
                picture = out_dir / f"{re.sub(r'[^A-Za-z0-9._-]', '_', name)}.{side.label}.{digest}"
                picture.with_suffix(".rgb").write_bytes(data)
                subprocess.run(["convert", "-size", "640x480", "-depth", "8",
                                f"rgb:{picture.with_suffix('.rgb')}", f"{picture}.png"],
                               check=False, capture_output=True)
                lines.append(f"picture of the {side.label} window: {picture}.png")
    lines += ["  " + d for d in diff]
    lines.append("steps: " + " ".join(history))
    for label, snap in zip(("reference", "new"), snaps):
        lines.append(f"--- {label} screen ({snap.state}, beeps {snap.beeps}, "
                     f"status {snap.status}):")
        plain = re.sub(rb"\x1b\[[0-9;]*m", b"", snap.pane).decode("utf-8", "replace")
        lines += [f"{i + 1:2}|{row}" for i, row in enumerate(plain.split("\n")[:ROWS])]
    if snaps[0].pane != snaps[1].pane:
        lines.append("--- rows that differ, with attributes (reference, then new):")
        a_rows = snaps[0].pane.split(b"\n")
        b_rows = snaps[1].pane.split(b"\n")
        for i in range(max(len(a_rows), len(b_rows))):
            a = a_rows[i] if i < len(a_rows) else b""
            b = b_rows[i] if i < len(b_rows) else b""
            if a != b:
                lines.append(f"{i + 1:2}< {a!r}")
                lines.append(f"{i + 1:2}> {b!r}")
    for fname in sorted(set(snaps[0].files) | set(snaps[1].files)):
        a, b = snaps[0].files.get(fname), snaps[1].files.get(fname)
        if a != b:
            lines.append(f"--- file {fname}")
            lines.append(f"  reference: {a!r}")
            lines.append(f"  new:       {b!r}")
    return "\n".join(lines) + "\n"


# --window without a display is left out: the window module now stops at once where an older
# build could wait for ever.
CLI_CASES = [[], ["--help"], ["--version"], ["--bogus"], ["--help", "--version"], ["-h"],
             ["--window", "--help"], [""]]


def compare_command_lines(ref: Path, new: Path) -> list[str]:
    """Runs each program with each argument list of CLI_CASES without a terminal or a display,
    in a fresh folder with the default INITVAL.DFV, and lists what differs: status, standard
    output, standard error, the folder's files."""
    found = []
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update({"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "TZ": "UTC"})
    for program in ("Hestiva", "setup"):
        for args in CLI_CASES:
            seen = []
            for build in (ref, new):
                with tempfile.TemporaryDirectory(prefix="diffcheck-cli-") as folder:
                    subprocess.run([str(build / "tools" / "initval_defaults")], cwd=folder,
                                   check=True)
                    out = subprocess.run([str(build / "programs" / program), *args], cwd=folder,
                                         env=env, stdin=subprocess.DEVNULL,
                                         capture_output=True, timeout=10)
                    files = {p.name: p.read_bytes() for p in Path(folder).iterdir()}
                    mask = str(build).encode()
                    seen.append((out.returncode, out.stdout.replace(mask, b"<build>"),
                                 out.stderr.replace(mask, b"<build>"), files))
            for what, a, b in zip(("status", "standard output", "standard error", "files"),
                                  seen[0], seen[1]):
                if a != b:
                    found.append(f"{program} {' '.join(args) or '(no arguments)'}: {what}: "
                                 f"{a!r} / {b!r}")
    return found


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--ref", required=True, type=Path, help="the reference build folder")
    parser.add_argument("--new", required=True, type=Path, help="the build folder under test")
    parser.add_argument("--jobs", type=int, default=4, help="scripts run at the same time")
    parser.add_argument("--random", type=int, default=0, help="random scripts to add")
    parser.add_argument("--seed", type=int, default=1, help="seed of the first random script")
    parser.add_argument("--length", type=int, default=150, help="keys of a random script")
    parser.add_argument("--quiet", type=float, default=0.25,
                        help="seconds without change that count as a settled screen")
    parser.add_argument("--out", type=Path, default=Path("build/diffcheck"),
                        help="folder for the reports of differences")
    parser.add_argument("scripts", nargs="*", type=Path)
    parser.add_argument("--verbose", action="store_true", help="say when a step is looked at "
                        "again after a long wait")
    parser.add_argument("--trace", action="store_true", help="write the reference screen of "
                        "every step to OUT/trace/SCRIPT.trace.txt, to check a script's path")
    parser.add_argument("--window", action="store_true",
                        help="run the programs in desktop windows on virtual X displays (Xvfb, "
                        "xdotool and ImageMagick's import) instead of tmux panes")
    parser.add_argument("--cli", action="store_true",
                        help="also compare the programs' command lines without a terminal "
                        "(--help, --version, wrong options, no terminal)")
    parser.add_argument("--size", default=f"{COLUMNS}x{ROWS}",
                        help="the panes' size, COLUMNSxROWS (default 80x25)")
    parser.add_argument("--env", action="append", default=[], metavar="NAME=VALUE",
                        help="an environment variable for both programs (TERM=xterm, ...)")
    args = parser.parse_args()
    global VERBOSE, TRACE
    VERBOSE = args.verbose
    if args.trace:
        TRACE = args.out / "trace"
        shutil.rmtree(TRACE, ignore_errors=True)
        TRACE.mkdir(parents=True)
    if shutil.which("tmux") is None:
        print("diffcheck: tmux is not installed", file=sys.stderr)
        return 2
    for build in (args.ref, args.new):
        for part in ("programs/Hestiva", "programs/setup", "tools/initval_defaults"):
            if not (build / part).is_file():
                print(f"diffcheck: {build / part} is not built", file=sys.stderr)
                return 2
    args.out.mkdir(parents=True, exist_ok=True)
    jobs: list[tuple[str, str]] = []
    paths = args.scripts
    if not paths and not args.random:
        paths = sorted((HERE / "scripts").glob("*.keys"))
    for path in paths:
        jobs.append((path.stem, path.read_text()))
    for n in range(args.random):
        seed = args.seed + n
        jobs.append((f"random-{seed}", random_script(seed, args.length)))
    cli_differences = (compare_command_lines(args.ref.resolve(), args.new.resolve())
                       if args.cli else [])
    for line in cli_differences:
        print(f"command line DIFFERS: {line}", flush=True)
    columns, _, rows = args.size.partition("x")
    options = Options(args.quiet, int(columns), int(rows),
                      dict(e.split("=", 1) for e in args.env), args.window)
    tmux = Tmux()

    def stopped(*_: object) -> None:
        for side in list(LIVE_WINDOWS):
            side.close()
        tmux.close()
        os._exit(3)

    signal.signal(signal.SIGTERM, stopped)
    signal.signal(signal.SIGINT, stopped)
    results: list[Result] = []
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            futures = [pool.submit(run_script, name, text, args.ref.resolve(),
                                   args.new.resolve(), tmux, args.out, options)
                       for name, text in jobs]
            for future in concurrent.futures.as_completed(futures):
                r = future.result()
                results.append(r)
                verdict = "ERROR " + r.error if r.error else (
                    "DIFFERS: " + "; ".join(r.difference) if r.difference else "same")
                print(f"{r.name}: {r.keys} keys, {verdict}", flush=True)
    finally:
        for side in list(LIVE_WINDOWS):
            side.close()
        tmux.close()
    keys = sum(r.keys for r in results)
    bad = [r for r in results if r.difference or r.error]
    print(f"diffcheck: {len(results)} scripts, {keys} keys compared, {len(bad)} with a "
          f"difference or error; reports in {args.out}")
    return 1 if bad or cli_differences else 0


if __name__ == "__main__":
    sys.exit(main())
