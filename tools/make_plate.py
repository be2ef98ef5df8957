#!/usr/bin/python3
"""Draws the editor's background plate, resources/plate_1x.png and plate_2x.png.

The artwork is described once, in design units of the 1075 x 639 editor, and
rendered at each output scale, so the 2x plate is drawn at double size rather
than enlarged. Shapes are signed distance fields evaluated per pixel (exact
antialiasing at any scale); text and strokes go through PIL at 4x and are box
filtered down. Needs only Debian's python3-pil and python3-numpy.

    /usr/bin/python3 tools/make_plate.py [--fonts DIR] [--out DIR] [--overlay DIR]

--overlay also writes debug images with the widget geometry drawn over the plate.
"""

import argparse
import math
import os
import sys

import numpy as np
from PIL import ImageCms

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)

from plate import geometry as G  # noqa: E402
from plate.render import Surface, smoothstep, hexrgb  # noqa: E402
from plate.overlay import draw_overlay, draw_preview  # noqa: E402

ROOT = os.path.dirname(HERE)

# Plate colours. The widget palette's text colours are reused for printed text;
# everything else is darker than anything a widget draws, so the lit state reads.
CHASSIS = hexrgb(0x0b0a09)
HEADER = hexrgb(0x0f0e0d)
SCREEN = hexrgb(0x060505)
OUTLINE = hexrgb(0x2a2522)
RULE = hexrgb(0x2e2925)
LABEL = hexrgb(0x8a8480)
PRIMARY = hexrgb(0xe8e4e0)
ORANGE = hexrgb(0xff7a1a)
HOT = hexrgb(0xff3a00)
TICK_UNLIT = hexrgb(0x2f2b28)
TICK_UNLIT_MAJOR = hexrgb(0x48423d)
BLACK = hexrgb(0x000000)
WARM = np.array([1.0, 0.965, 0.93], np.float32)


def chassis(s):
    sl, X, Y = s.region(0, 0, G.W, G.H)
    # A broad, very soft light centred over the dial keeps the black from looking flat.
    d = np.hypot((X - 537) / 620.0, (Y - 280) / 420.0)
    lum = 0.040 - 0.018 * smoothstep(0.0, 1.2, d)
    s.rgb[sl] = (lum[..., None] * WARM) + CHASSIS * 0.25
    s.grain(sl, 0.0035, brushed=0.0045)

    # Header band: a touch lighter, closed by a hairline with a shadow under it.
    sl, X, Y = s.region(0, 0, G.W, G.HEADER_H + 6)
    band = s.cover(Y - G.HEADER_H)
    top = HEADER * (1.08 - 0.10 * (Y / G.HEADER_H))[..., None]
    s.paint(sl, top, band)
    s.grain(sl, 0.002 * band, brushed=0.005 * band)
    s.paint(sl, RULE, 0.85 * s.cover(np.abs(Y - (G.HEADER_H - 0.5)) - 0.5))
    shadow = (1.0 - smoothstep(G.HEADER_H, G.HEADER_H + 5.0, Y)) * (Y > G.HEADER_H)
    s.paint(sl, BLACK, 0.45 * shadow)
    s.paint(sl, hexrgb(0x1a1816), 0.5 * s.cover(np.abs(Y - 0.5) - 0.5))


def recess(s, sl, sdf, fill, depth=1.0, bevel=1.0):
    """A sunken area: fill, a soft inner shadow from the top wall and a lit lower lip."""
    cov = s.cover(sdf)
    s.paint(sl, fill, cov)
    ny = s.normal_y(sdf)
    inside = -sdf
    shade = (1.0 - smoothstep(0.0, 7.0, inside)) * cov
    s.paint(sl, BLACK, depth * 0.55 * shade * (0.55 + 0.45 * np.clip(-ny, 0, 1)))
    lip = s.band(sdf, 0.0, 1.0)
    s.add(sl, hexrgb(0x3a3430) * bevel, lip * np.clip(ny, 0, 1) ** 1.5 * 0.9)
    s.paint(sl, BLACK, lip * np.clip(-ny, 0, 1) * 0.6 * bevel)


def panel(s, rect, chamfer, radius=3.0):
    x0, y0, x1, y1 = rect
    sl, X, Y = s.region(x0 - 12, y0 - 12, x1 + 12, y1 + 14)
    outer = s.panel_sdf(X, Y, rect, chamfer, radius)
    # Soft drop shadow below the raised rim.
    sh = 1.0 - smoothstep(-2.0, 9.0, s.panel_sdf(X, Y - 3.0, rect, chamfer, radius))
    s.paint(sl, BLACK, 0.5 * sh * (outer > 0))
    # Rim: a thin raised frame with a bevel, then the sunken screen inside it.
    rim_cov = s.cover(outer)
    rim_col = hexrgb(0x171513) * (1.0 + 0.10 * ((y1 - Y) / (y1 - y0)))[..., None]
    s.paint(sl, rim_col, rim_cov)
    ny = s.normal_y(outer)
    edge = s.band(outer, -1.2, 0.0)
    s.add(sl, hexrgb(0x3c3632), edge * np.clip(-ny, 0, 1) * 0.9)
    s.paint(sl, OUTLINE, 0.6 * edge * (1.0 - np.clip(-ny, 0, 1)))
    inner = s.panel_sdf(X, Y, (x0 + 3, y0 + 3, x1 - 3, y1 - 3), max(chamfer - 1.2, 0), max(radius - 1.5, 0.5))
    recess(s, sl, inner, SCREEN, depth=1.0)
    s.grain(sl, 0.0025 * s.cover(inner))
    return inner


def transfer_panel(s):
    panel(s, G.TRANSFER_FRAME, 10.0)
    fx0, fy0, fx1, fy1 = G.TRANSFER_FRAME
    # Edge ticks at the eighths of the plot; the quarter marks line up with the widget's grid.
    for k in range(1, 8):
        major = k % 2 == 0
        ln = 5.0 if major else 3.0
        a = 0.55 if major else 0.35
        gx = G.transfer_grid_x(k)
        gy = G.transfer_grid_y(k)
        for (x, y, w, h) in ((gx - 0.5, fy1 - 3 - ln, 1, ln), (gx - 0.5, fy0 + 3, 1, ln),
                             (fx0 + 3, gy - 0.5, ln, 1), (fx1 - 3 - ln, gy - 0.5, ln, 1)):
            s.rect(x, y, x + w, y + h, hexrgb(0x3a3430), a)
    s.text("TRANSFER", "SairaSemiBold", cap=7.0, x=G.TRANSFER_LABEL[0], cy=G.TRANSFER_LABEL[1],
           tracking=2.2, colour=LABEL)


def band_panel(s):
    panel(s, G.BAND_FRAME, 8.0)
    # Decade lines and the 0 dB line of the widget's axes, kept below the text row,
    # each on whole 1x pixels so they stay crisp.
    for x in G.BAND_DECADES:
        s.rect(x, 576, x + 1, 624, hexrgb(0x2a2522), 0.55)
    for dec in range(3):
        for m in range(2, 10):
            x = math.floor(G.band_x_for_freq(20.0 * 10 ** dec * m))
            s.rect(x, 621, x + 1, 624, hexrgb(0x2a2522), 0.6)
    s.rect(G.BAND_DECADES[0], G.BAND_ZERO_DB_Y, G.BAND_DECADES[-1] + 1, G.BAND_ZERO_DB_Y + 1,
           hexrgb(0x2a2522), 0.45)


def header(s):
    # Logo: a chamfered badge holding a clipped sine, the flat tops in the accent colour.
    x0, y0, x1, y1 = G.LOGO
    sl, X, Y = s.region(x0 - 8, y0 - 8, x1 + 8, y1 + 10)
    sdf = s.panel_sdf(X, Y, G.LOGO, 7.0, 2.5)
    s.paint(sl, BLACK, 0.5 * (1 - smoothstep(-1, 6, s.panel_sdf(X, Y - 2, G.LOGO, 7.0, 2.5))) * (sdf > 0))
    s.paint(sl, hexrgb(0x161412), s.cover(sdf))
    ny = s.normal_y(sdf)
    edge = s.band(sdf, -1.0, 0.0)
    s.add(sl, hexrgb(0x45403b), edge * np.clip(-ny, 0, 1))
    s.paint(sl, OUTLINE, edge * 0.7 * (1 - np.clip(-ny, 0, 1)))
    inner = s.panel_sdf(X, Y, (x0 + 3, y0 + 3, x1 - 3, y1 - 3), 5.0, 1.5)
    recess(s, sl, inner, hexrgb(0x080707), depth=0.8, bevel=0.7)

    wave, flats = G.logo_wave()
    s.polyline(wave, 1.9, hexrgb(0xb8b2ac), 0.9)
    for seg in flats:
        s.polyline(seg, 1.9, ORANGE, 0.8)
        s.polyline(seg, 5.0, HOT, 0.12)

    s.text("ZELTO", "SairaBold", cap=15.0, x=G.NAME_X, cy=G.HEADER_TEXT_Y, tracking=5.2, colour=PRIMARY, alpha=0.92)
    s.rect(G.NAME_RULE_X - 0.5, 31, G.NAME_RULE_X + 0.5, 49, RULE, 0.9)
    s.text("HALVORIN", "SairaMedium", cap=8.5, x=G.MAKER_X, cy=G.HEADER_TEXT_Y, tracking=3.4, colour=LABEL)

    # Help button: a small dark well with the question mark; hover is the widget's.
    cx, cy = G.HELP_CENTRE
    sl, X, Y = s.region(cx - 22, cy - 22, cx + 22, cy + 24)
    d = np.hypot(X - cx, Y - cy)
    recess(s, sl, d - G.HELP_RADIUS, hexrgb(0x0a0908), depth=0.8)
    s.paint(sl, hexrgb(0x2a2522), 0.7 * s.cover(np.abs(d - (G.HELP_RADIUS - 0.5)) - 0.5))
    # Same size and place as the header draws its own "?" (Saira SemiBold 12, baseline 44.3).
    s.text("?", "SairaSemiBold", cap=5.2, cx=cx, cy=44.3 - 2.6, tracking=0.0, colour=LABEL, ink_centre=True)


def drive(s):
    cx, cy = G.DIAL_CENTRE
    sl, X, Y = s.region(cx - 240, cy - 240, cx + 240, cy + 240)
    dx, dy = X - cx, Y - cy
    d = np.hypot(dx, dy)
    theta = np.arctan2(dx, -dy)

    # The groove that carries the ticks, sunk into the chassis.
    g = G.arc_sdf(d, theta, dx, dy, G.GROOVE_RADIUS, G.GROOVE_WIDTH, G.GROOVE_HALF_ANGLE)
    halo = 1.0 - smoothstep(0.0, 10.0, g)
    s.paint(sl, BLACK, 0.25 * halo * (g > 0))
    recess(s, sl, g, hexrgb(0x070606), depth=1.2)
    s.grain(sl, 0.002 * s.cover(g))

    # Unlit ticks, at exactly the rectangles the dial fills when lit.
    for k in range(G.TICK_COUNT):
        (ax, ay), (bx, by), w = G.tick_segment(k)
        x0, x1 = min(ax, bx) - 3, max(ax, bx) + 3
        y0, y1 = min(ay, by) - 3, max(ay, by) + 3
        tsl, TX, TY = s.region(x0, y0, x1, y1)
        sdf = G.segment_sdf(TX, TY, (ax, ay), (bx, by), w)
        col = TICK_UNLIT_MAJOR if k % 10 == 0 else TICK_UNLIT
        s.paint(tsl, col, s.cover(sdf))
        s.add(tsl, hexrgb(0x100e0c), s.band(sdf, -0.6, 0.0) * 0.5)

    # The stone sits in a dark bowl ringed by a machined bezel.
    bez_o, bez_i = G.BEZEL_OUTER, G.BEZEL_INNER
    shadow = (1.0 - smoothstep(bez_o - 2, bez_o + 9, np.hypot(dx, dy - 3.0))) * (d > bez_o - 1)
    s.paint(sl, BLACK, 0.6 * shadow)
    ring = np.maximum(d - bez_o, bez_i - d)
    rc = s.cover(ring)
    phi = np.arctan2(dy, dx)
    spin = s.concentric(d, 3)
    lum = (0.085 + 0.035 * (-dy / bez_o)
           + 0.05 * (0.5 + 0.5 * np.cos(2 * (phi + 1.05))) ** 6
           + 0.006 * spin)
    s.paint(sl, lum[..., None] * WARM, rc)
    ny = dy / np.maximum(d, 1e-3)
    top_edge = s.band(d - bez_o, -1.1, 0.0)
    s.add(sl, hexrgb(0x3a3531), top_edge * np.clip(-ny, 0, 1))
    inner_edge = s.band(bez_i - d, -1.1, 0.0)
    s.add(sl, hexrgb(0x2c2825), inner_edge * np.clip(ny, 0, 1))
    s.paint(sl, BLACK, inner_edge * np.clip(-ny, 0, 1) * 0.7)
    bowl = d - bez_i
    bc = s.cover(bowl)
    s.paint(sl, (0.018 + 0.012 * smoothstep(0, bez_i, d))[..., None] * WARM, bc)
    s.paint(sl, BLACK, 0.6 * bc * (1 - smoothstep(0, 10, -bowl)) * (0.5 + 0.5 * np.clip(-ny, 0, 1)))
    s.add(sl, HOT, 0.03 * s.band(bez_i - d, -2.5, 0.0) * np.clip(ny, 0, 1))

    for label, (lx, ly) in G.SCALE_NUMBERS:
        s.text(label, "ZeltoMonoRegular", cap=7.0, cx=lx, cy=ly, tracking=0.6, colour=LABEL, alpha=0.9)

    # Value window under the stone and the dial's name.
    x0, y0, x1, y1 = G.DRIVE_WINDOW
    wsl, WX, WY = s.region(x0 - 8, y0 - 8, x1 + 8, y1 + 10)
    wsdf = s.panel_sdf(WX, WY, G.DRIVE_WINDOW, 6.0, 2.5)
    s.paint(wsl, BLACK, 0.5 * (1 - smoothstep(-1, 7, s.panel_sdf(WX, WY - 2.5, G.DRIVE_WINDOW, 6.0, 2.5))) * (wsdf > 0))
    s.paint(wsl, hexrgb(0x161412), s.cover(wsdf))
    e = s.band(wsdf, -1.0, 0.0)
    ny = s.normal_y(wsdf)
    s.add(wsl, hexrgb(0x3c3632), e * np.clip(-ny, 0, 1))
    s.paint(wsl, OUTLINE, e * 0.6 * (1 - np.clip(-ny, 0, 1)))
    inner = s.panel_sdf(WX, WY, (x0 + 2.5, y0 + 2.5, x1 - 2.5, y1 - 2.5), 5.0, 1.5)
    recess(s, wsl, inner, hexrgb(0x050404), depth=1.0)

    s.text("DRIVE", "SairaSemiBold", cap=8.5, cx=G.DRIVE_LABEL[0], cy=G.DRIVE_LABEL[1], tracking=3.4, colour=LABEL)


def knob(s, k):
    cx, cy = k.centre
    r = k.radius
    R = r + G.KNOB_ARC_OFFSET
    pad = R + 16
    sl, X, Y = s.region(cx - pad, cy - pad, cx + pad, cy + pad + 6)
    dx, dy = X - cx, Y - cy
    d = np.hypot(dx, dy)
    theta = np.arctan2(dx, -dy)
    phi = np.arctan2(dy, dx)

    # Track under the value arc: a sunken channel with rounded ends.
    t = G.arc_sdf(d, theta, dx, dy, R, G.KNOB_TRACK_WIDTH, G.KNOB_HALF_TRAVEL)
    recess(s, sl, t, hexrgb(0x040303), depth=1.2, bevel=0.8)

    # Scale marks just outside the track: ends and the bipolar centre a little brighter.
    for i in range(11):
        a = -G.KNOB_HALF_TRAVEL + i * (2 * G.KNOB_HALF_TRAVEL / 10)
        ux, uy = math.sin(a), -math.cos(a)
        p0 = (cx + ux * (R + 5.5), cy + uy * (R + 5.5))
        p1 = (cx + ux * (R + 8.5), cy + uy * (R + 8.5))
        strong = i in (0, 10) or (k.bipolar and i == 5)
        sdf = G.segment_sdf(X, Y, p0, p1, 1.1 if strong else 0.9)
        s.paint(sl, hexrgb(0x5a534d) if strong else hexrgb(0x36312d), s.cover(sdf) * (0.9 if strong else 0.8))

    # Soft shadow, then the body: a knurled skirt and a spun, slightly dished face.
    sh = 1.0 - smoothstep(-0.25 * r, 0.22 * r, np.hypot(dx, dy - 0.09 * r) - r)
    s.paint(sl, BLACK, 0.7 * sh * (d > r - 2))
    body = s.cover(d - r)
    spin = s.concentric(d, 7 + k.index)
    lobes = (0.5 + 0.5 * np.cos(2 * (phi + 1.0))) ** 5
    knurl = np.cos(phi * G.KNURL_COUNT) * smoothstep(0.86 * r, 0.93 * r, d)
    skirt = 0.095 + 0.030 * (-dy / r) + 0.045 * lobes + 0.010 * spin + 0.012 * knurl
    s.paint(sl, skirt[..., None] * WARM, body)
    ny = dy / np.maximum(d, 1e-3)
    rim = s.band(d - r, -1.3, 0.0)
    s.add(sl, hexrgb(0x4a443f), rim * np.clip(-ny, 0, 1) ** 1.3)
    s.paint(sl, BLACK, rim * np.clip(ny, 0, 1) * 0.5)

    fr = G.KNOB_FACE * r
    face = s.cover(d - fr)
    flobes = (0.5 + 0.5 * np.cos(2 * (phi + 0.9))) ** 3
    top = 0.060 + 0.022 * (dy / fr) + 0.030 * flobes + 0.008 * spin
    s.paint(sl, top[..., None] * WARM, face)
    step = s.band(d - fr, -0.9, 0.6)
    s.paint(sl, BLACK, step * (0.45 + 0.45 * np.clip(-ny, 0, 1)))
    s.add(sl, hexrgb(0x2e2a26), s.band(d - fr, -1.6, -0.6) * np.clip(ny, 0, 1))
    dim = d - 0.1 * r
    s.paint(sl, hexrgb(0x080706), s.cover(dim) * 0.8)
    s.add(sl, hexrgb(0x25211e), s.band(dim, -0.8, 0.0) * np.clip(ny, 0, 1))

    s.text(k.label, "SairaSemiBold", cap=7.5, cx=k.label_centre[0], cy=k.label_centre[1],
           tracking=1.9, colour=LABEL)


def render(scale, fonts):
    s = Surface(G.W, G.H, scale, fonts, seed=20260)
    chassis(s)
    header(s)
    transfer_panel(s)
    band_panel(s)
    drive(s)
    for k in G.KNOBS:
        knob(s, k)
    return s.finish()


def save(img, path):
    icc = bytearray(ImageCms.ImageCmsProfile(ImageCms.createProfile("sRGB")).tobytes())
    # The header carries the creation time; pin it so that reruns give identical files.
    icc[24:36] = bytes([0x07, 0xea, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0])
    icc = bytes(icc)
    img.save(path, "PNG", icc_profile=icc, optimize=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--fonts", default=os.path.join(ROOT, "resources", "fonts"))
    ap.add_argument("--out", default=os.path.join(ROOT, "resources"))
    ap.add_argument("--scales", default="1,2")
    ap.add_argument("--overlay", metavar="DIR", help="also write geometry check images into DIR")
    args = ap.parse_args()

    fonts = {}
    for name in ("SairaSemiBold", "SairaMedium", "SairaBold", "ZeltoMonoRegular"):
        path = os.path.join(args.fonts, name + ".ttf")
        if not os.path.exists(path):
            sys.exit("missing font: " + path)
        fonts[name] = path

    for scale in (int(v) for v in args.scales.split(",")):
        img = render(scale, fonts)
        assert img.size == (G.W * scale, G.H * scale) and img.mode == "RGB"
        os.makedirs(args.out, exist_ok=True)
        path = os.path.join(args.out, "plate_%dx.png" % scale)
        save(img, path)
        print("%s %dx%d %d bytes" % (path, img.size[0], img.size[1], os.path.getsize(path)))
        if args.overlay:
            os.makedirs(args.overlay, exist_ok=True)
            dbg = draw_overlay(img, scale, fonts)
            dpath = os.path.join(args.overlay, "plate_overlay_%dx.png" % scale)
            dbg.save(dpath)
            ppath = os.path.join(args.overlay, "plate_preview_%dx.png" % scale)
            draw_preview(img, scale, fonts).save(ppath)
            print(dpath, ppath)


if __name__ == "__main__":
    main()
