"""A float RGB surface addressed in design units, drawn at an integer scale."""

import math

import numpy as np
from PIL import Image, ImageDraw, ImageFont

# Supersampling of PIL-drawn text and strokes before the box filter.
SS = 4


def hexrgb(v):
    return np.array([(v >> 16) & 255, (v >> 8) & 255, v & 255], np.float32) / 255.0


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


class Surface:
    def __init__(self, w, h, scale, fonts, seed):
        self.s = scale
        self.pw, self.ph = w * scale, h * scale
        self.rgb = np.zeros((self.ph, self.pw, 3), np.float32)
        self.fonts = fonts
        self._font_cache = {}
        self._metrics = {}
        self.seed = seed
        rs = np.random.RandomState(seed + scale)
        self.fine = rs.standard_normal((self.ph, self.pw)).astype(np.float32)
        self.brushed = self._brush(rs.standard_normal((self.ph, self.pw)).astype(np.float32), 36 * scale)

    @staticmethod
    def _brush(n, length):
        # Long horizontal box blur: streaks along x, independent rows.
        c = np.cumsum(np.pad(n, ((0, 0), (length, length)), mode="wrap"), axis=1)
        b = (c[:, length * 2:] - c[:, :-length * 2])[:, :n.shape[1]]
        b -= b.mean()
        return (b / (b.std() + 1e-9)).astype(np.float32)

    def region(self, x0, y0, x1, y1):
        s = self.s
        px0 = max(0, int(math.floor(x0 * s)))
        py0 = max(0, int(math.floor(y0 * s)))
        px1 = min(self.pw, int(math.ceil(x1 * s)))
        py1 = min(self.ph, int(math.ceil(y1 * s)))
        xs = (np.arange(px0, px1, dtype=np.float32) + 0.5) / s
        ys = (np.arange(py0, py1, dtype=np.float32) + 0.5) / s
        X, Y = np.meshgrid(xs, ys)
        return (slice(py0, py1), slice(px0, px1)), X, Y

    # Coverage of {sdf < 0}, antialiased over one output pixel.
    def cover(self, sdf):
        return np.clip(0.5 - sdf * self.s, 0.0, 1.0)

    def band(self, sdf, a, b):
        return np.clip(self.cover(sdf - b) - self.cover(sdf - a), 0.0, 1.0)

    def normal_y(self, sdf):
        gy, gx = np.gradient(sdf)
        return gy / np.maximum(np.hypot(gx, gy), 1e-6)

    def paint(self, sl, colour, alpha):
        dst = self.rgb[sl]
        a = np.asarray(alpha, np.float32)
        if a.ndim == 2:
            a = a[..., None]
        dst += (np.asarray(colour, np.float32) - dst) * a

    def add(self, sl, colour, alpha):
        a = np.asarray(alpha, np.float32)
        if a.ndim == 2:
            a = a[..., None]
        self.rgb[sl] += np.asarray(colour, np.float32) * a

    def grain(self, sl, amount, brushed=0.0):
        a = np.asarray(amount, np.float32)
        b = np.asarray(brushed, np.float32)
        self.rgb[sl] += (self.fine[sl] * a + self.brushed[sl] * b)[..., None] * np.float32(1.0)

    def concentric(self, d, seed):
        # Spun-metal rings about one output pixel wide at any scale.
        rs = np.random.RandomState(self.seed * 7 + seed)
        table = rs.standard_normal(8192).astype(np.float32)
        table = np.convolve(table, np.ones(3) / 3.0, mode="same")
        table /= table.std()
        idx = d * self.s * 1.3
        i0 = np.floor(idx).astype(np.int64) % 8191
        f = idx - np.floor(idx)
        return table[i0] * (1 - f) + table[i0 + 1] * f

    def rect(self, x0, y0, x1, y1, colour, alpha=1.0):
        sl, X, Y = self.region(x0 - 1, y0 - 1, x1 + 1, y1 + 1)
        # Exact area coverage of an axis-aligned box, per pixel.
        s = self.s
        px = X * s
        py = Y * s
        cx = np.clip(np.minimum(px + 0.5, x1 * s) - np.maximum(px - 0.5, x0 * s), 0, 1)
        cy = np.clip(np.minimum(py + 0.5, y1 * s) - np.maximum(py - 0.5, y0 * s), 0, 1)
        self.paint(sl, colour, alpha * cx * cy)

    @staticmethod
    def panel_sdf(X, Y, rect, chamfer, radius):
        """Rounded box with its top-right corner cut at 45 degrees."""
        x0, y0, x1, y1 = rect
        hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius
        qx = np.abs(X - (x0 + x1) / 2) - hx
        qy = np.abs(Y - (y0 + y1) / 2) - hy
        box = np.hypot(np.maximum(qx, 0), np.maximum(qy, 0)) + np.minimum(np.maximum(qx, qy), 0) - radius
        if chamfer <= 0:
            return box
        cut = ((X - (x1 - chamfer)) - (Y - y0)) / math.sqrt(2.0)
        return np.maximum(box, cut)

    def _font(self, name, px):
        key = (name, px)
        if key not in self._font_cache:
            self._font_cache[key] = ImageFont.truetype(self.fonts[name], px)
        return self._font_cache[key]

    def font_metrics(self, name):
        """Advances and ink boxes measured once at 1000 px, so layout is scale independent."""
        if name not in self._metrics:
            f = ImageFont.truetype(self.fonts[name], 1000)
            cap = -f.getbbox("H", anchor="ls")[1] / 1000.0
            self._metrics[name] = (f, cap)
        return self._metrics[name]

    def layout(self, txt, name, cap, tracking):
        f, capratio = self.font_metrics(name)
        em = cap / capratio
        em_px = max(1, int(round(em * self.s * SS)))
        em = em_px / float(self.s * SS)
        adv = [f.getlength(ch) * em / 1000.0 for ch in txt]
        width = sum(adv) + tracking * (len(txt) - 1)
        l, t, r, b = f.getbbox(txt, anchor="ls")
        ink = (l * em / 1000.0, t * em / 1000.0, r * em / 1000.0, b * em / 1000.0)
        return em, em_px, adv, width, ink

    def text(self, txt, name, cap, colour, x=None, cx=None, cy=None, baseline=None,
             tracking=0.0, alpha=1.0, ink_centre=False):
        em, em_px, adv, width, ink = self.layout(txt, name, cap, tracking)
        if ink_centre:
            x0 = cx - (ink[0] + ink[2]) / 2
            base = cy - (ink[1] + ink[3]) / 2
        else:
            x0 = x if x is not None else cx - width / 2
            base = baseline if baseline is not None else cy + em * self.font_metrics(name)[1] / 2
        sl, X, Y = self.region(x0 - em * 0.3 - 2, base - em * 1.2, x0 + width + em * 0.3 + 2, base + em * 0.45)
        ph, pw = X.shape
        if ph == 0 or pw == 0:
            return
        ox, oy = sl[1].start, sl[0].start
        im = Image.new("L", (pw * SS, ph * SS), 0)
        dr = ImageDraw.Draw(im)
        font = self._font(name, em_px)
        pen = x0
        for ch, a in zip(txt, adv):
            dr.text(((pen * self.s - ox) * SS, (base * self.s - oy) * SS), ch, font=font, fill=255, anchor="ls")
            pen += a + tracking
        cov = np.asarray(im.reduce(SS), np.float32) / 255.0
        self.paint(sl, colour, cov * alpha)
        return x0, base, width

    def polyline(self, pts, width, colour, alpha=1.0):
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        sl, X, Y = self.region(min(xs) - width - 2, min(ys) - width - 2, max(xs) + width + 2, max(ys) + width + 2)
        ph, pw = X.shape
        ox, oy = sl[1].start, sl[0].start
        im = Image.new("L", (pw * SS, ph * SS), 0)
        dr = ImageDraw.Draw(im)
        k = self.s * SS
        q = [((x * self.s - ox) * SS, (y * self.s - oy) * SS) for x, y in pts]
        wpx = max(1, int(round(width * k)))
        dr.line(q, fill=255, width=wpx, joint="curve")
        rad = wpx / 2.0
        for (x, y) in (q[0], q[-1]):
            dr.ellipse((x - rad, y - rad, x + rad, y + rad), fill=255)
        cov = np.asarray(im.reduce(SS), np.float32) / 255.0
        self.paint(sl, colour, cov * alpha)

    def finish(self):
        # The grain layers already dither the dark gradients, so plain rounding is enough.
        v = np.clip(self.rgb, 0.0, 1.0) * 255.0
        return Image.fromarray(np.clip(np.round(v), 0, 255).astype(np.uint8), "RGB")
