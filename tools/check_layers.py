#!/usr/bin/env python3
"""Checks that the product code includes only downwards, along the layers of the folders.

Reads every #include of the product folders (not tests/, not tools/) and reports each include of
a project header that the table below does not allow, as "file:line: ...". Exits 1 if there is
any, 0 if there is none, 2 on a bad command line.

    tools/check_layers.py [SOURCE_DIR]      (default: the folder above this script)

The build runs it as the CTest test "layers".
"""
import os
import re
import sys

# Who may include whom. A folder may always include its own headers; every folder may include
# the C++ standard library. hosts/<name> is one folder per host, and programs/ with its
# subfolders (the wiring, the web main) is one folder. "*" is every product folder.
LAYERS = {
    "console": [],
    "shell": ["console"],
    "charts": ["shell", "console"],
    "calculators": ["charts", "shell", "console"],
    "building": ["charts", "shell", "console"],
    "elementfiles": ["shell", "console"],
    "setup": ["shell", "console"],
    "help": ["building", "charts", "shell", "console"],
    # The host-side libraries that the hosts share: the screen's picture and font readers, and
    # the disk's file system.
    "hosts/pixels": ["console"],
    "hosts/posix": ["console"],
    # The hosts: on the console, and on the shared host-side libraries; never on each other.
    "hosts/script": ["console", "hosts/pixels", "hosts/posix"],
    "hosts/terminal": ["console", "hosts/pixels", "hosts/posix"],
    "hosts/window": ["console", "hosts/pixels", "hosts/posix"],
    "hosts/web": ["console", "hosts/pixels", "hosts/posix"],
    "programs": ["*"],
}

# Headers of the platform (POSIX, SDL, the browser): only the hosts and the programs' mains may
# include them, so that termios, SDL and browser types never reach the program's own code.
PLATFORM_HEADER = re.compile(
    r"^(sys/|arpa/|netinet/|SDL|emscripten|unistd\.h$|fcntl\.h$|poll\.h$|termios\.h$|dlfcn\.h$"
    r"|dirent\.h$|signal\.h$|pthread\.h$|zlib\.h$)")
PLATFORM_FOLDERS = ("hosts/", "programs")

SOURCE_SUFFIXES = (".cpp", ".cc", ".h", ".hpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
NOT_PRODUCT = {"tests", "tools", "build", "cmake", "packaging"}


def folder_of(path):
    """The layer of a path relative to the source dir: hosts/<name>, programs, or its top folder."""
    parts = path.split("/")
    if parts[0] == "hosts" and len(parts) > 2:
        return "hosts/" + parts[1]
    return parts[0]


def allowed(source, target):
    if source == target:
        return True
    rule = LAYERS.get(source)
    if rule is None:
        return False
    return "*" in rule and target in LAYERS or target in rule


def product_files(root):
    for top in sorted(os.listdir(root)):
        if top.startswith(".") or top in NOT_PRODUCT or not os.path.isdir(os.path.join(root, top)):
            continue
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def check(root):
    faults = []
    project = set(LAYERS) | {"hosts", "tests", "tools"}
    project |= {name for name in os.listdir(root) if os.path.isdir(os.path.join(root, name))}
    project -= {"build", ".git"}
    for path in product_files(root):
        source = folder_of(path)
        if source not in LAYERS:
            faults.append(f"{path}:1: the folder {source}/ has no place in the layer table "
                          f"(tools/check_layers.py)")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                header = match.group(2)
                top = header.split("/")[0]
                if "/" in header and top in project:
                    target = folder_of(header)
                    if not allowed(source, target):
                        may = ", ".join(LAYERS[source]) or "nothing but the standard library"
                        faults.append(f"{path}:{number}: {source}/ may not include \"{header}\" "
                                      f"({target}/); it may include: {may}")
                elif match.group(1) == "<" and PLATFORM_HEADER.match(header):
                    if not source.startswith(PLATFORM_FOLDERS):
                        faults.append(f"{path}:{number}: {source}/ may not include <{header}>: "
                                      f"platform headers belong to the hosts and the mains")
    return faults


def main(argv):
    if len(argv) > 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = argv[1] if len(argv) == 2 else os.path.join(os.path.dirname(__file__), "..")
    if not os.path.isdir(root):
        print(f"check_layers: no folder {root}", file=sys.stderr)
        return 2
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_layers: {len(faults)} fault(s) against the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
