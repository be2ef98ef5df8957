#!/usr/bin/python3
"""Render the two lava-stone flip-book layers ("hot" and "blaze") as JPEG frames.

Both layers are computed from one set of fields per frame, so frame k of each
shows the same instant and they register when the overlay is cross-faded over
the base. Every time-varying term is periodic over the loop, so the frame after
the last would equal the first.

Needs only numpy and PIL; deterministic for a given seed.
"""

import argparse
import io
import math
import multiprocessing
import os
import sys

import numpy as np
from PIL import Image

WIDTH, HEIGHT = 435, 430
FRAMES = 75
LAYERS = ("hot", "blaze")

# The widget's mask is a disc centred on (217, 215) in continuous image
# coordinates, opaque to 148.5 and fading out to 151.5 (half alpha at 150).
CENTRE_X, CENTRE_Y = 217.0, 215.0
RADIUS = 150.0

# Only this square around the disc is rendered; the rest of the frame is black.
BOX = 154
X0, X1 = int(CENTRE_X) - BOX, int(CENTRE_X) + BOX
Y0, Y1 = int(CENTRE_Y) - BOX, int(CENTRE_Y) + BOX

TAU = 2.0 * math.pi


def frame_name(layer, k):
    return "%s_1x_l_%04d.jpg" % (layer, k)


class Noise:
    """Gradient noise in (x, y, t) whose lattice wraps in t with an integer period."""

    GRADS = np.array([[1, 1, 0], [-1, 1, 0], [1, -1, 0], [-1, -1, 0],
                      [1, 0, 1], [-1, 0, 1], [1, 0, -1], [-1, 0, -1],
                      [0, 1, 1], [0, -1, 1], [0, 1, -1], [0, -1, -1]],
                     dtype=np.float64)

    def __init__(self, rng):
        self.perm = np.concatenate([rng.permutation(256)] * 2).astype(np.int64)
        self.grad_index = rng.integers(0, 12, 256)

    def _grad(self, ix, iy, it, fx, fy, ft):
        p = self.perm
        h = p[(p[(p[ix & 255] + (iy & 255)) & 511] + (it & 255)) & 511]
        g = self.GRADS[self.grad_index[h]]
        return g[..., 0] * fx + g[..., 1] * fy + g[..., 2] * ft

    def __call__(self, x, y, t, period):
        """t runs over [0, period); period is the lattice period in t."""
        ix = np.floor(x).astype(np.int64)
        iy = np.floor(y).astype(np.int64)
        it0 = int(math.floor(t))
        fx = x - ix
        fy = y - iy
        ft = t - it0
        it1 = (it0 + 1) % period
        it0 %= period

        def fade(a):
            return a * a * a * (a * (a * 6.0 - 15.0) + 10.0)

        u, v, w = fade(fx), fade(fy), fade(ft)
        result = 0.0
        for dt, it in ((0, it0), (1, it1)):
            c00 = self._grad(ix, iy, it, fx, fy, ft - dt)
            c10 = self._grad(ix + 1, iy, it, fx - 1, fy, ft - dt)
            c01 = self._grad(ix, iy + 1, it, fx, fy - 1, ft - dt)
            c11 = self._grad(ix + 1, iy + 1, it, fx - 1, fy - 1, ft - dt)
            a = c00 + u * (c10 - c00)
            b = c01 + u * (c11 - c01)
            layer = a + v * (b - a)
            result = result + (layer * (1.0 - w) if dt == 0 else layer * w)
        return result

    def fbm(self, x, y, phase, octaves, period=2, gain=0.5, lacunarity=2.03):
        """Sum of octaves; phase in [0, 1) is the position in the loop."""
        total = np.zeros_like(x)
        amp, norm, f = 1.0, 0.0, 1.0
        for o in range(octaves):
            # Offsets decorrelate octaves; each octave keeps an integer period.
            total += amp * self(x * f + 17.3 * o, y * f - 9.1 * o,
                                phase * period, period)
            norm += amp
            amp *= gain
            f *= lacunarity
        return total / norm


class Cells:
    """Jittered-grid Voronoi whose feature points orbit small loops in time."""

    TABLE = 4096

    def __init__(self, rng, jitter=0.42, orbit=0.06):
        self.offset = rng.random((self.TABLE, 2))
        self.orbit_phase = rng.random(self.TABLE) * TAU
        self.orbit_size = (0.4 + 0.6 * rng.random(self.TABLE)) * orbit
        self.value = rng.random(self.TABLE)
        self.jitter = jitter

    def _hash(self, cx, cy):
        h = (cx * 73856093) ^ (cy * 19349663)
        return (h ^ (h >> 13)) & (self.TABLE - 1)

    def __call__(self, x, y, phase):
        """Returns (distance to the nearest Voronoi edge, value of the nearest cell)."""
        cx = np.floor(x).astype(np.int64)
        cy = np.floor(y).astype(np.int64)
        angle = TAU * phase
        pts_x, pts_y, vals = [], [], []
        for oy in range(-2, 3):
            for ox in range(-2, 3):
                h = self._hash(cx + ox, cy + oy)
                jx = 0.5 + self.jitter * (2.0 * self.offset[h, 0] - 1.0)
                jy = 0.5 + self.jitter * (2.0 * self.offset[h, 1] - 1.0)
                a = angle + self.orbit_phase[h]
                r = self.orbit_size[h]
                pts_x.append(cx + ox + jx + r * np.cos(a) - x)
                pts_y.append(cy + oy + jy + r * np.sin(a) - y)
                vals.append(self.value[h])
        px = np.stack(pts_x)
        py = np.stack(pts_y)
        d2 = px * px + py * py
        nearest = np.argmin(d2, axis=0)
        take = nearest[None]
        nx = np.take_along_axis(px, take, 0)[0]
        ny = np.take_along_axis(py, take, 0)[0]
        value = np.take_along_axis(np.stack(vals), take, 0)[0]
        # Exact distance to the bisector with every other feature point.
        mx = 0.5 * (px + nx)
        my = 0.5 * (py + ny)
        ex = px - nx
        ey = py - ny
        el = np.sqrt(ex * ex + ey * ey)
        el = np.where(el < 1e-9, 1.0, el)
        edge = (mx * ex + my * ey) / el
        np.put_along_axis(edge, take, np.inf, 0)
        return np.min(edge, axis=0), value


def smoothstep(a, b, x):
    t = np.clip((x - a) / (b - a), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


# Black-body-like ramp: emission temperature -> RGB in 0..1.
RAMP_T = np.array([0.00, 0.18, 0.36, 0.55, 0.75, 0.92, 1.10, 1.35])
RAMP_C = np.array([
    [0.000, 0.000, 0.000],
    [0.180, 0.010, 0.000],
    [0.520, 0.040, 0.000],
    [0.880, 0.180, 0.010],
    [1.000, 0.430, 0.040],
    [1.000, 0.640, 0.150],
    [1.000, 0.860, 0.420],
    [1.000, 0.970, 0.800],
])


def ramp(t):
    t = np.clip(t, RAMP_T[0], RAMP_T[-1])
    return np.stack([np.interp(t, RAMP_T, RAMP_C[:, c]) for c in range(3)], -1)


class Stone:
    def __init__(self, seed):
        rng = np.random.default_rng(seed)
        self.noise_warp = Noise(rng)
        self.noise_detail = Noise(rng)
        self.noise_heat = Noise(rng)
        self.cells_big = Cells(rng, jitter=0.42, orbit=0.05)
        self.cells_fine = Cells(rng, jitter=0.45, orbit=0.08)
        # Static sub-LSB dither, the same in every frame so it does not shimmer.
        self.dither = rng.random((Y1 - Y0, X1 - X0, 3)) - 0.5

        ys, xs = np.mgrid[Y0:Y1, X0:X1].astype(np.float64)
        u = (xs + 0.5 - CENTRE_X) / RADIUS
        v = (ys + 0.5 - CENTRE_Y) / RADIUS
        r = np.sqrt(u * u + v * v)
        self.r = r
        self.r_px = r * RADIUS
        # A dome: the stone is a cap of a sphere, so the surface pattern is
        # only mildly compressed towards the rim.
        k = 0.9
        rho = np.minimum(r, 1.0) * k
        z = np.sqrt(1.0 - rho * rho)
        stretch = np.where(rho > 1e-9, np.arcsin(rho) / np.maximum(rho, 1e-9), 1.0)
        self.sx = u * stretch
        self.sy = v * stretch
        self.nx = u * k
        self.ny = v * k
        self.nz = z

        # Rim darkening of the whole stone, strongest in the last few pixels
        # so the mask's soft edge falls on dark rock.
        limb = 0.45 + 0.55 * np.power(z, 0.9)
        self.rim = limb * (1.0 - 0.75 * smoothstep(0.90, 1.0, r))
        self.rim_glow = (0.55 + 0.45 * z) * (1.0 - 0.65 * smoothstep(0.88, 1.0, r))
        self.coverage = np.clip(RADIUS + 0.5 - self.r_px, 0.0, 1.0)

        light = np.array([-0.48, -0.58, 0.66])
        self.light = light / np.linalg.norm(light)

    def fields(self, phase):
        sx, sy = self.sx, self.sy
        # Slow flow: a gentle periodic domain warp drifts the crust pattern.
        wx = self.noise_warp.fbm(sx * 1.1, sy * 1.1, phase, 2, period=2)
        wy = self.noise_warp.fbm(sx * 1.1 + 31.7, sy * 1.1 - 12.4, phase, 2, period=2)
        qx = sx + 0.032 * wx + 0.010 * math.cos(TAU * phase)
        qy = sy + 0.032 * wy + 0.010 * math.sin(TAU * phase)

        # Roughness fixed to the surface bends the cracks into irregular lines.
        bx = self.noise_detail.fbm(qx * 2.4, qy * 2.4, 0.0, 4, period=1)
        by = self.noise_detail.fbm(qx * 2.4 + 5.2, qy * 2.4 + 8.1, 0.0, 4, period=1)
        cx = qx + 0.11 * bx
        cy = qy + 0.11 * by

        big_scale = 2.9
        edge_big, cell_val = self.cells_big(cx * big_scale + 11.0, cy * big_scale + 7.0, phase)
        edge_big /= big_scale
        fine_scale = 7.0
        edge_fine, _ = self.cells_fine(cx * fine_scale - 3.0, cy * fine_scale + 19.0, phase)
        edge_fine /= fine_scale

        grain = self.noise_detail.fbm(qx * 14.0, qy * 14.0, 0.0, 4, period=1)
        blotch = self.noise_detail.fbm(qx * 2.2 + 40.0, qy * 2.2, 0.0, 3, period=1)

        # Seams vary in width and heat along their length, mostly fixed to the
        # surface so the stone keeps its character through the loop.
        strength = smoothstep(-0.30, 0.30,
                              self.noise_heat.fbm(cx * 1.9 + 3.0, cy * 1.9 - 6.0, 0.0, 2, period=1)
                              + 0.25 * self.noise_heat.fbm(cx * 2.3 - 8.0, cy * 2.3, phase, 2, period=2))
        w_big = 0.010 + 0.014 * strength
        fine_presence = smoothstep(0.0, 0.30,
                                   self.noise_heat.fbm(cx * 1.7 - 7.0, cy * 1.7 + 3.0, 0.0, 2, period=1))
        w_fine = 0.0045 + 0.003 * fine_presence

        seam_big = np.exp(-(edge_big / w_big) ** 2)
        halo_big = np.exp(-edge_big / (w_big * 2.6))
        seam_fine = np.exp(-(edge_fine / w_fine) ** 2) * fine_presence
        halo_fine = np.exp(-edge_fine / (w_fine * 2.5)) * fine_presence

        # Breathing glow: a gentle global pulse plus hot spots that drift round a
        # small circle, so heat appears to travel along the seams.
        pulse = 1.0 + 0.05 * math.sin(TAU * phase) + 0.03 * math.sin(2.0 * TAU * phase + 1.3)
        ox = 0.22 * math.cos(TAU * phase)
        oy = 0.22 * math.sin(TAU * phase)
        hot_spots = self.noise_heat.fbm((qx + ox) * 2.0 + 20.0, (qy + oy) * 2.0 - 4.0, 0.0, 2, period=1)
        local = 1.0 + 0.30 * hot_spots

        # Height: plates dome up in their middles and dip into the seams.
        height = (smoothstep(0.0, 0.10, edge_big) * 0.8 + smoothstep(0.0, 0.03, edge_fine) * 0.2
                  * fine_presence + 0.16 * grain)

        return dict(edge_big=edge_big, cell_val=cell_val, seam_big=seam_big, halo_big=halo_big,
                    seam_fine=seam_fine, halo_fine=halo_fine, grain=grain, blotch=blotch,
                    strength=strength, pulse=pulse, local=local, height=height)

    def shade(self, height):
        gy, gx = np.gradient(height)
        bump = 7.0
        nx = self.nx - bump * gx
        ny = self.ny - bump * gy
        nz = self.nz
        n = np.sqrt(nx * nx + ny * ny + nz * nz)
        nx, ny, nz = nx / n, ny / n, nz / n
        lx, ly, lz = self.light
        diffuse = np.maximum(nx * lx + ny * ly + nz * lz, 0.0)
        # Half vector against a viewer on +z.
        hx, hy, hz = lx, ly, lz + 1.0
        hn = math.sqrt(hx * hx + hy * hy + hz * hz)
        specular = np.maximum((nx * hx + ny * hy + nz * hz) / hn, 0.0) ** 20
        return diffuse, specular

    def render(self, phase):
        f = self.fields(phase)
        diffuse, specular = self.shade(f["height"])

        grain = f["grain"]
        blotch = f["blotch"]
        strength = f["strength"]
        # Warmer plates: a per-plate random heat broken up by blotchy noise.
        plate_heat = np.clip(0.5 * f["cell_val"] + 0.5 * (0.5 + blotch), 0.0, 1.0)
        crust_tone = np.clip(0.60 + 0.85 * grain + 0.30 * blotch, 0.2, 1.2)

        crust = np.array([0.115, 0.105, 0.100]) * crust_tone[..., None]
        crust = crust * (0.18 + 1.0 * diffuse)[..., None] + (0.06 * specular * crust_tone)[..., None]

        energy = f["pulse"] * f["local"]
        seam_heat = 0.55 + 0.38 * strength
        seam = np.maximum(f["seam_big"] * seam_heat, 0.55 * f["seam_fine"])
        halo = np.maximum(f["halo_big"] * (0.6 + 0.4 * strength), 0.45 * f["halo_fine"])

        # Base layer: dark crust, glowing seams, a faint red heat in the warmest plates.
        t_hot = (seam + 0.26 * halo + 0.16 * smoothstep(0.55, 1.0, plate_heat)) * energy
        emit_hot = ramp(t_hot * self.rim_glow)
        crust_hot = crust * (1.0 - 0.8 * smoothstep(0.15, 0.7, t_hot))[..., None]
        hot = crust_hot * self.rim[..., None] + emit_hot

        # Overlay: the same surface blazing; the crust shows as a cooler mottle
        # in the middle of the plates.
        mottle = (0.5 + blotch) * smoothstep(0.015, 0.07, f["edge_big"])
        t_blaze = (0.64 + 0.22 * plate_heat + 0.45 * seam + 0.18 * halo - 0.16 * mottle
                   + 0.07 * grain) * energy
        emit_blaze = ramp(t_blaze * self.rim_glow)
        blaze = emit_blaze * (0.74 + 0.26 * diffuse)[..., None]
        blaze = blaze * (0.30 + 0.70 * self.rim / self.rim.max())[..., None]

        return self._finish(hot), self._finish(blaze)

    def _finish(self, rgb):
        rgb = rgb * self.coverage[..., None]
        # Gamma-ish lift keeps the dark crust readable, then dithered quantisation.
        rgb = np.power(np.clip(rgb, 0.0, 1.0), 1.0 / 1.15)
        q = np.clip(np.floor(rgb * 255.0 + 0.5 + self.dither * (rgb > 0.002)), 0, 255).astype(np.uint8)
        frame = np.zeros((HEIGHT, WIDTH, 3), dtype=np.uint8)
        frame[Y0:Y1, X0:X1] = q
        return frame


def encode(frame, quality):
    buf = io.BytesIO()
    Image.fromarray(frame, "RGB").save(buf, "JPEG", quality=quality, optimize=True,
                                       progressive=False, subsampling=0)
    return buf.getvalue()


_stone = None


def _render_one(job):
    k, quality, out = job
    size = 0
    for layer, frame in zip(LAYERS, _stone.render(k / FRAMES)):
        data = encode(frame, quality)
        size += len(data)
        with open(os.path.join(out, frame_name(layer, k)), "wb") as fh:
            fh.write(data)
    return size


def main(argv):
    global _stone
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, os.pardir, "resources", "frames"),
                        help="output directory")
    parser.add_argument("--quality", type=int, default=87)
    parser.add_argument("--seed", type=int, default=20240611)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--frames", type=int, nargs="*",
                        help="render only these frame indices")
    args = parser.parse_args(argv)

    out = os.path.normpath(args.out)
    os.makedirs(out, exist_ok=True)
    _stone = Stone(args.seed)
    jobs = [(k, args.quality, out) for k in (args.frames if args.frames else range(FRAMES))]
    # Frames are independent, so workers cannot change the output.
    if args.jobs > 1 and len(jobs) > 1:
        with multiprocessing.get_context("fork").Pool(min(args.jobs, len(jobs))) as pool:
            sizes = pool.map(_render_one, jobs)
    else:
        sizes = [_render_one(job) for job in jobs]
    print("wrote %d files, %.2f MB, to %s" % (2 * len(jobs), sum(sizes) / 1e6, out))


if __name__ == "__main__":
    main(sys.argv[1:])
