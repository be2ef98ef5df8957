"""Registration check: widget geometry over the plate, and a preview of the lit widgets."""

import math

from PIL import Image, ImageDraw, ImageFont

from . import geometry as G


def _juce_font(path, height, k):
    # Widget font sizes are ascent + descent; PIL sizes are the em.
    probe = ImageFont.truetype(path, 1000)
    a, d = probe.getmetrics()
    return ImageFont.truetype(path, max(1, int(round(height * 1000.0 / (a + d) * k))))


def _tracked(dr, font, text, x, base, tracking, k, fill):
    pen = x
    for ch in text:
        dr.text((pen * k, base * k), ch, font=font, fill=fill, anchor="ls")
        pen += font.getlength(ch) / k + tracking
    return pen - x


def _tracked_width(font, text, tracking, k):
    return sum(font.getlength(ch) / k + tracking for ch in text)


def draw_overlay(plate, scale, fonts):
    """Returns the plate at 2x its scale with the geometry the widgets use drawn over it."""
    k = 2 * scale
    im = plate.resize((plate.width * 2, plate.height * 2), Image.NEAREST).convert("RGB")
    dr = ImageDraw.Draw(im)
    cyan, mag, yel, lime, blue = (0, 230, 255), (255, 0, 200), (255, 230, 0), (90, 255, 90), (90, 140, 255)

    def rect(x, y, w, h, col):
        dr.rectangle((x * k, y * k, (x + w) * k - 1, (y + h) * k - 1), outline=col)

    def cross(x, y, col, n=4):
        dr.line(((x - n) * k, y * k, (x + n) * k, y * k), fill=col)
        dr.line((x * k, (y - n) * k, x * k, (y + n) * k), fill=col)

    def circle(cx, cy, r, col):
        dr.ellipse(((cx - r) * k, (cy - r) * k, (cx + r) * k, (cy + r) * k), outline=col)

    rect(0, 0, 1075, 74, mag)
    rect(*G.LAB_SWITCH, mag)
    rect(*G.MODEL_BOX, mag)
    rect(*G.INFO_AREA, mag)
    circle(1030, 40, 15, cyan)
    cross(*G.LAB_TEXT, yel)

    rect(*G.TRANSFER_WIDGET, mag)
    rect(38, 98, 264, 304, blue)
    for q in (1, 2, 3):
        x = round(q * 268 * 0.25 + 36) + 0.5
        y = round(q * 308 * 0.25 + 96) + 0.5
        dr.line((x * k, 102 * k, x * k, 398 * k), fill=blue)
        dr.line((42 * k, y * k, 298 * k, y * k), fill=blue)
    dr.line((200 * k, G.TRANSFER_TEXT_BASELINE * k, 292 * k, G.TRANSFER_TEXT_BASELINE * k), fill=yel)
    cross(*G.TRANSFER_LABEL, yel)

    rect(*G.BAND_WIDGET, mag)
    rect(332, 558, 411, 66, blue)
    dr.line((338 * k, 572 * k, 338 * k, 630 * k), fill=blue)
    dr.line((737 * k, 572 * k, 737 * k, 630 * k), fill=blue)
    dr.line((342 * k, G.BAND_TEXT_BASELINE * k, 733 * k, G.BAND_TEXT_BASELINE * k), fill=yel)

    rect(*G.DIAL_BOUNDS, mag)
    cx, cy = G.DIAL_CENTRE
    circle(cx, cy, 212, mag)
    circle(cx, cy, G.STONE_RADIUS, cyan)
    circle(cx, cy, 245, blue)
    for t in range(G.TICK_COUNT):
        (ax, ay), (bx, by), w = G.tick_segment(t)
        L = math.hypot(bx - ax, by - ay)
        nx, ny = -(by - ay) / L * w / 2, (bx - ax) / L * w / 2
        poly = [(ax + nx, ay + ny), (bx + nx, by + ny), (bx - nx, by - ny), (ax - nx, ay - ny)]
        dr.polygon([(px * k, py * k) for px, py in poly], outline=lime)
    rect(*G.DRIVE_FIELD, mag)
    cross(*G.DRIVE_FIELD_ANCHOR, yel)
    cross(*G.DRIVE_LABEL, yel)
    for _, (lx, ly) in G.SCALE_NUMBERS:
        cross(lx, ly, yel)

    for kn in G.KNOBS:
        kx, ky = kn.centre
        R = kn.radius + G.KNOB_ARC_OFFSET
        dr.arc(((kx - R) * k, (ky - R) * k, (kx + R) * k, (ky + R) * k), 135, 405, fill=cyan)
        circle(kx, ky, 0.35 * kn.radius, blue)
        circle(kx, ky, 0.72 * kn.radius, blue)
        rect(*G.knob_bounds(kn), mag)
        rect(*G.value_field_box(kn), mag)
        cross(*kn.label_centre, yel)
    cross(1039, 628, yel)
    return im


def draw_preview(plate, scale, fonts):
    """The plate with an approximation of the widgets' lit drawing, to judge contrast."""
    k = scale
    base = plate.convert("RGBA")
    lay = Image.new("RGBA", base.size, (0, 0, 0, 0))
    dr = ImageDraw.Draw(lay)
    hot, orange = (255, 58, 0), (255, 122, 26)
    cx, cy = G.DIAL_CENTRE

    # Lava glow and a stand-in stone.
    glow = Image.new("RGBA", base.size, (0, 0, 0, 0))
    gd = ImageDraw.Draw(glow)
    for r in range(245, 0, -3):
        a = 0.15 if r <= 150 else 0.15 * (1 - (r - 150) / 95.0) ** 2
        gd.ellipse(((cx - r) * k, (cy - r) * k, (cx + r) * k, (cy + r) * k), fill=(255, 90, 20, int(a * 255)))
    gd.ellipse(((cx - 150) * k, (cy - 150) * k, (cx + 150) * k, (cy + 150) * k), fill=(40, 22, 14, 255))
    base = Image.alpha_composite(base, glow)

    for t in range(11):
        (ax, ay), (bx, by), w = G.tick_segment(t)
        dr.line((ax * k, ay * k, bx * k, by * k), fill=orange + (255,), width=max(1, round(w * k)))

    for kn, p in zip(G.KNOBS, (0.7, 0.85, 0.5, 0.35, 1.0, 0.5)):
        kx, ky = kn.centre
        R = kn.radius + G.KNOB_ARC_OFFSET
        a = 1.25 * math.pi + 1.5 * math.pi * p
        o = 2 * math.pi if kn.bipolar else 1.25 * math.pi
        lo, hi = sorted((a, o))
        box = ((kx - R) * k, (ky - R) * k, (kx + R) * k, (ky + R) * k)
        if hi - lo > 0.001:
            for col, wd in ((hot + (41,), 6), (hot + (89,), 3.2), (orange + (255,), 1.6)):
                dr.arc(box, math.degrees(lo) - 90, math.degrees(hi) - 90, fill=col, width=max(1, round(wd * k)))
        ux, uy = math.sin(a), -math.cos(a)
        r0, r1 = 0.35 * kn.radius, 0.72 * kn.radius
        dr.line(((kx + ux * r0) * k, (ky + uy * r0) * k, (kx + ux * r1) * k, (ky + uy * r1) * k),
                fill=orange + (255,), width=max(1, round(2 * k)))

    mono13 = _juce_font(fonts["ZeltoMonoRegular"], 13, k)
    mono17 = _juce_font(fonts["ZeltoMonoRegular"], 17, k)
    mono12 = _juce_font(fonts["ZeltoMonoRegular"], 12, k)
    semi12 = _juce_font(fonts["SairaSemiBold"], 12, k)
    text = (232, 228, 224, 255)
    label = (138, 132, 128, 255)

    w = _tracked_width(mono17, "10.0 dB", 0.2, k)
    _tracked(dr, mono17, "10.0 dB", G.DRIVE_FIELD_ANCHOR[0] - w / 2, G.DRIVE_FIELD_ANCHOR[1], 0.2, k, orange + (255,))
    vw = _tracked_width(mono13, "0 %", 0.6, k)
    vx = 292 - vw + 0.6
    _tracked(dr, mono13, "0 %", vx, 115.5, 0.6, k, text)
    lw = _tracked_width(mono13, "SYMMETRY", 1.0, k)
    _tracked(dr, mono13, "SYMMETRY", vx - 10 + 1 - lw, 115.5, 1.0, k, label)
    for q in (1, 2, 3):
        x = round(q * 268 * 0.25 + 36) + 0.5
        y = round(q * 308 * 0.25 + 96) + 0.5
        dr.line((x * k, 102 * k, x * k, 398 * k), fill=(232, 228, 224, 31), width=k)
        dr.line((42 * k, y * k, 298 * k, y * k), fill=(232, 228, 224, 31), width=k)
    pts = []
    for i in range(249):
        xin = (i / 124.0 - 1) * 1.1026 * 3.16
        y = max(-0.88, min(0.88, math.tanh(xin)))
        pts.append(((46 + i) * k, (250 - 128 * y) * k))
    for col, wd in ((hot + (36,), 6.5), (hot + (82,), 3.4), (orange + (255,), 1.6)):
        dr.line(pts, fill=col, width=max(1, round(wd * k)), joint="curve")

    tw = _tracked(dr, mono13, "TONE", 342, 570.5, 1.0, k, label)
    _tracked(dr, mono13, "112 Hz", 342 + tw + 10, 570.5, 0.6, k, text)
    cw = _tracked_width(mono13, "12549 Hz", 0.6, k)
    cxv = 733 - cw + 0.6
    _tracked(dr, mono13, "12549 Hz", cxv, 570.5, 0.6, k, text)
    fw = _tracked_width(mono13, "CLIP FILTER", 1.0, k)
    _tracked(dr, mono13, "CLIP FILTER", cxv - 10 + 1 - fw, 570.5, 1.0, k, label)
    bpts = []
    for j in range(200):
        x = 338 + 2 * j
        f = 20 * 10 ** (3 * (x - 338) / 399.0)
        db = 10 * math.log10(1 / (1 + (112.0 / f) ** 2)) + 10 * math.log10(1 / (1 + (f / 12549.0) ** 2))
        bpts.append((x * k, min(630, max(572, 580 - 1.75 * db)) * k))
    for col, wd in ((hot + (41,), 5), (hot + (82,), 2.8), (orange + (255,), 1.2)):
        dr.line(bpts, fill=col, width=max(1, round(wd * k)), joint="curve")

    _tracked(dr, semi12, "LAB", 928, 44, 1.8, k, label)
    dr.rounded_rectangle((968 * k, 33 * k, 996 * k, 47 * k), radius=7 * k, fill=(16, 14, 12, 255), outline=(53, 48, 43, 255))
    dr.ellipse(((975.5 - 4.6) * k, 35.4 * k, (975.5 + 4.6) * k, 44.6 * k), fill=(90, 83, 77, 255))
    fw = _tracked_width(mono12, "v1.0.0", 0.1, k)
    _tracked(dr, mono12, "v1.0.0", 1039 - fw, 628, 0.1, k, label)
    return Image.alpha_composite(base, lay).convert("RGB")
