#!/usr/bin/env python3
"""Checks a screenshot of the whole display against the window's real place and size.

    window_layout.py reference SHOT.pgm X Y W H      prints the lit area of the screen as
                                                     fractions of the window (the picture
                                                     filling a 4:3 window)
    window_layout.py check SHOT.pgm X Y W H FRACTIONS [desktop]

check: the picture lies in the window, laid out for its real size (the largest 4:3 rectangle,
centred), the lit area where the reference puts it in that rectangle, the rest of the window in
the border colour (black), and the display outside the window in the desktop's colour (white),
sampled at the display's corners, when "desktop" is given. Exit status 1 with a message when not.
"""
import sys

LIT = 60  # a grey level above the border's black and below the lit text


def load(path):
    data = open(path, "rb").read()
    fields, i = [], 0
    while len(fields) < 4:
        while data[i : i + 1].isspace():
            i += 1
        if data[i : i + 1] == b"#":
            while data[i : i + 1] != b"\n":
                i += 1
            continue
        j = i
        while not data[j : j + 1].isspace():
            j += 1
        fields.append(data[i:j])
        i = j
    if fields[0] != b"P5" or int(fields[3]) != 255:
        sys.exit(f"{path}: not an 8-bit grey PGM")
    w, h = int(fields[1]), int(fields[2])
    return w, h, data[i + 1 : i + 1 + w * h]


def picture_rect(w, h):
    """The largest 4:3 rectangle centred in w x h."""
    if w * 3 > h * 4:
        pw = h * 4 // 3
        return (w - pw) // 2, 0, pw, h
    ph = w * 3 // 4
    return 0, (h - ph) // 2, w, ph


def lit_box(img, width, x0, y0, x1, y1):
    """The bounding box of the lit pixels in [x0, x1) x [y0, y1), or None."""
    left, top, right, bottom = None, None, None, None
    for y in range(y0, y1):
        row = img[y * width + x0 : y * width + x1]
        lit = [i for i, v in enumerate(row) if v > LIT]
        if not lit:
            continue
        top = y if top is None else top
        bottom = y
        left = x0 + lit[0] if left is None else min(left, x0 + lit[0])
        right = x0 + lit[-1] if right is None else max(right, x0 + lit[-1])
    return None if top is None else (left, top, right + 1, bottom + 1)


def main():
    mode, path = sys.argv[1], sys.argv[2]
    x, y, w, h = (int(v) for v in sys.argv[3:7])
    dw, dh, img = load(path)
    if x < 0 or y < 0 or x + w > dw or y + h > dh:
        sys.exit(f"the window {w}x{h}+{x}+{y} is not inside the {dw}x{dh} display")
    box = lit_box(img, dw, x, y, x + w, y + h)
    if box is None:
        sys.exit("nothing is lit in the window")
    if mode == "reference":
        if (w, h) != (w, w * 3 // 4):
            sys.exit(f"the reference window {w}x{h} is not 4:3")
        print(" ".join(f"{v:.5f}" for v in ((box[0] - x) / w, (box[1] - y) / h,
                                             (box[2] - x) / w, (box[3] - y) / h)))
        return
    fractions = [float(v) for v in sys.argv[7].split()]
    px, py, pw, ph = picture_rect(w, h)
    px, py = px + x, py + y
    want = (px + fractions[0] * pw, py + fractions[1] * ph,
            px + fractions[2] * pw, py + fractions[3] * ph)
    slack = (max(3, pw * 0.015), max(3, ph * 0.015))
    for got, expect, name, s in zip(box, want, ("left", "top", "right", "bottom"), slack * 2):
        if abs(got - expect) > s:
            sys.exit(f"the picture's {name} edge is at {got}, not {expect:.0f}, for a window of "
                     f"{w}x{h}+{x}+{y} (lit area {box}, picture {pw}x{ph}+{px}+{py})")
    # Around the picture, inside the window: the border colour only.
    for x0, y0, x1, y1 in ((x, y, px, y + h), (px + pw, y, x + w, y + h),
                           (x, y, x + w, py), (x, py + ph, x + w, y + h)):
        if x1 > x0 and y1 > y0 and lit_box(img, dw, x0, y0, x1, y1) is not None:
            sys.exit(f"something is drawn in the border {x1 - x0}x{y1 - y0}+{x0}+{y0}")
        for yy in range(y0, y1, 7):
            for xx in range(x0, x1, 7):
                if img[yy * dw + xx] > 10:
                    sys.exit(f"the border at {xx},{yy} is {img[yy * dw + xx]}, not black")
    if len(sys.argv) > 8 and sys.argv[8] == "desktop":
        for cx, cy in ((0, 0), (dw - 1, 0), (0, dh - 1), (dw - 1, dh - 1)):
            inside = x <= cx < x + w and y <= cy < y + h
            if not inside and img[cy * dw + cx] < 245:
                sys.exit(f"the display's corner {cx},{cy} is {img[cy * dw + cx]}, not the "
                         "desktop's white")
    print(f"{w}x{h}+{x}+{y}: picture {pw}x{ph}+{px}+{py}, lit {box}")


main()
