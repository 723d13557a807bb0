#!/usr/bin/env python3
"""Draws the interface pictures in content/images/ (hand, tap ring, buttons, panels, toggles,
icons, emoji faces). Run from the repository root: python3 tools/make_ui_images.py
Only the standard library is used: shapes are signed-distance functions, anti-aliased by
coverage, written as RGBA PNG files. White shapes are tinted by the widgets' colours."""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "images")


def write_png(path, w, h, pixels):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            r, g, b, a = pixels[y * w + x]
            raw += bytes((r, g, b, a))

    def chunk(tag, data):
        c = tag + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def clamp01(v):
    return 0.0 if v < 0 else 1.0 if v > 1 else v


def cov(d, aa=1.0):
    """Coverage of a pixel whose centre is at signed distance d (negative inside)."""
    return clamp01(0.5 - d / aa)


# ---- signed distances (x, y in pixels, y down) ----
def sd_circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def sd_round_rect(x, y, cx, cy, hw, hh, r):
    qx = abs(x - cx) - (hw - r)
    qy = abs(y - cy) - (hh - r)
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def sd_segment(x, y, ax, ay, bx, by, r):
    px, py = x - ax, y - ay
    dx, dy = bx - ax, by - ay
    t = clamp01((px * dx + py * dy) / (dx * dx + dy * dy)) if (dx or dy) else 0.0
    return math.hypot(px - dx * t, py - dy * t) - r


def render(w, h, layers):
    """layers: list of (sdf(x,y) -> distance, (r,g,b,a)) painted in order (over)."""
    pixels = []
    for y in range(h):
        for x in range(w):
            cr = cg = cb = ca = 0.0
            for sdf, col in layers:
                a = cov(sdf(x + 0.5, y + 0.5)) * col[3] / 255.0
                if a <= 0:
                    continue
                # "over" compositing in premultiplied space
                cr = col[0] / 255.0 * a + cr * (1 - a)
                cg = col[1] / 255.0 * a + cg * (1 - a)
                cb = col[2] / 255.0 * a + cb * (1 - a)
                ca = a + ca * (1 - a)
            if ca > 0:
                pixels.append((int(cr / ca * 255 + 0.5), int(cg / ca * 255 + 0.5), int(cb / ca * 255 + 0.5), int(ca * 255 + 0.5)))
            else:
                pixels.append((0, 0, 0, 0))
    return pixels


def save(name, w, h, layers):
    write_png(os.path.join(OUT, name), w, h, render(w, h, layers))
    print("wrote", name)


WHITE = (255, 255, 255, 255)
SHADE = (0, 0, 0, 60)
INK = (40, 40, 50, 255)


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def main():
    os.makedirs(OUT, exist_ok=True)

    # Rounded button and panel, white to be tinted, with a darker lower lip for depth.
    save("button.png", 320, 120, [
        (lambda x, y: sd_round_rect(x, y, 160, 64, 156, 54, 40), SHADE),
        (lambda x, y: sd_round_rect(x, y, 160, 58, 156, 54, 40), WHITE),
    ])
    save("panel.png", 300, 300, [
        (lambda x, y: sd_round_rect(x, y, 150, 150, 146, 146, 48), WHITE),
    ])
    save("pill.png", 240, 100, [
        (lambda x, y: sd_round_rect(x, y, 120, 50, 118, 48, 48), WHITE),
    ])

    # Toggle: grey track with the knob left (off), green track with the knob right (on).
    for name, track, knob_x in (("toggle_off.png", (170, 176, 186, 255), 60), ("toggle_on.png", (52, 199, 89, 255), 140)):
        save(name, 200, 120, [
            (lambda x, y: sd_round_rect(x, y, 100, 60, 96, 46, 46), track),
            (lambda x, y, kx=knob_x: sd_circle(x, y + 3, kx, 60, 38), SHADE),
            (lambda x, y, kx=knob_x: sd_circle(x, y, kx, 60, 38), WHITE),
        ])

    # Pointing hand: the index finger raised on the left, three fingers curled to the right, the
    # thumb folded across the palm.
    def hand_shape(grow):
        palm = lambda x, y: sd_round_rect(x, y, 130, 176, 62 + grow, 52 + grow, 30 + grow)
        index = lambda x, y: sd_segment(x, y, 90, 40, 90, 160, 21 + grow)
        f2 = lambda x, y: sd_segment(x, y, 128, 128, 128, 170, 19 + grow)
        f3 = lambda x, y: sd_segment(x, y, 160, 134, 160, 172, 18 + grow)
        f4 = lambda x, y: sd_segment(x, y, 189, 144, 189, 176, 16 + grow)
        return union(palm, index, f2, f3, f4)

    save("hand.png", 256, 256, [
        (hand_shape(8), INK),
        (hand_shape(0), (255, 226, 196, 255)),
        (lambda x, y: sd_segment(x, y, 72, 196, 150, 186, 13), INK),
        (lambda x, y: sd_segment(x, y, 72, 196, 150, 186, 6), (255, 214, 180, 255)),
        (lambda x, y: sd_segment(x, y, 82, 52, 98, 52, 3), (230, 190, 160, 255)),
    ])
    save("tap_ring.png", 200, 200, [
        (subtract(lambda x, y: sd_circle(x, y, 100, 100, 96), lambda x, y: sd_circle(x, y, 100, 100, 78)), WHITE),
    ])

    # Gear (settings): a disc with eight teeth and a hole.
    def gear(x, y):
        cx, cy = 64, 64
        a = math.atan2(y - cy, x - cx)
        r = math.hypot(x - cx, y - cy)
        tooth = 0.5 + 0.5 * math.cos(8 * a)
        outer = 44 + 12 * clamp01((tooth - 0.35) * 4)
        return max(r - outer, -(r - 18))
    save("gear.png", 128, 128, [(gear, WHITE)])

    # Restart: an open ring with an arrow head.
    def ring(x, y):
        cx, cy = 64, 64
        d = abs(math.hypot(x - cx, y - cy) - 38) - 9
        a = math.atan2(y - cy, x - cx)
        gap = a > -1.9 and a < -0.9  # open at the upper right
        return max(d, 12 - abs(a + 1.4) * 40) if gap else d
    def arrow(x, y):
        # triangle at the ring's open end
        p = [(84, 14), (106, 52), (66, 50)]
        d = -1e9
        for i in range(3):
            ax, ay = p[i]
            bx, by = p[(i + 1) % 3]
            nx, ny = by - ay, -(bx - ax)
            n = math.hypot(nx, ny)
            d = max(d, ((x - ax) * nx + (y - ay) * ny) / n)
        return d
    save("restart.png", 128, 128, [(union(ring, arrow), WHITE)])

    # Star (won screen): a five-pointed polygon.
    pts = []
    for i in range(10):
        rr = 118 if i % 2 == 0 else 50
        a = -math.pi / 2 + i * math.pi / 5
        pts.append((128 + rr * math.cos(a), 136 + rr * math.sin(a)))
    def star(x, y):
        d = 1e9
        inside = False
        for i in range(10):
            ax, ay = pts[i]
            bx, by = pts[(i + 1) % 10]
            d = min(d, sd_segment(x, y, ax, ay, bx, by, 0))
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                inside = not inside
        return -d if inside else d
    save("star.png", 256, 256, [
        (lambda x, y: star(x, y + 6), (200, 120, 0, 255)),
        (star, (255, 204, 0, 255)),
    ])
    # Cross (failed screen).
    save("cross.png", 200, 200, [
        (union(lambda x, y: sd_segment(x, y, 50, 50, 150, 150, 22), lambda x, y: sd_segment(x, y, 150, 50, 50, 150, 22)), WHITE),
    ])

    # Emoji faces: a yellow disc with features per type.
    YEL, DARK, RED, BLUE = (255, 204, 51, 255), (90, 60, 20, 255), (230, 60, 80, 255), (80, 160, 255, 255)
    face = lambda x, y: sd_circle(x, y, 128, 128, 116)
    rim = lambda x, y: sd_circle(x, y, 128, 132, 118)
    def smile(x, y, cy=150, r=56, w=9):
        d = abs(math.hypot(x - 128, y - (cy - 40)) - r) - w
        return d if y > cy - 30 else 1e9
    def frown(x, y):
        d = abs(math.hypot(x - 128, y - 222) - 56) - 9
        return d if y < 190 else 1e9
    eyes = union(lambda x, y: sd_circle(x, y, 88, 100, 16), lambda x, y: sd_circle(x, y, 168, 100, 16))
    def heart(cx, cy, s):
        def f(x, y):
            u, v = (x - cx) / s, -(y - cy) / s + 0.3
            q = (u * u + v * v - 1) ** 3 - u * u * v ** 3
            return q * 8
        return f
    faces = {
        "SimpleSmile": [(eyes, DARK), (smile, DARK)],
        "Sad": [(eyes, DARK), (frown, DARK)],
        "HeartEyes": [(union(heart(88, 100, 26), heart(168, 100, 26)), RED), (smile, DARK)],
        "GlassFace": [(union(lambda x, y: sd_round_rect(x, y, 86, 100, 34, 22, 10), lambda x, y: sd_round_rect(x, y, 170, 100, 34, 22, 10),
                             lambda x, y: sd_segment(x, y, 100, 94, 156, 94, 6)), INK), (smile, DARK)],
        "LoudCrying": [(union(lambda x, y: sd_segment(x, y, 70, 100, 106, 100, 7), lambda x, y: sd_segment(x, y, 150, 100, 186, 100, 7)), DARK),
                       (union(lambda x, y: sd_round_rect(x, y, 88, 170, 14, 50, 12), lambda x, y: sd_round_rect(x, y, 168, 170, 14, 50, 12)), BLUE),
                       (lambda x, y: sd_round_rect(x, y, 128, 176, 34, 26, 20), DARK)],
    }
    for name, features in faces.items():
        save("emoji_" + name + ".png", 256, 256, [(rim, (200, 140, 20, 255)), (face, YEL)] + features)


if __name__ == "__main__":
    main()
