"""Where the plate's artwork sits, in design units (one unit is one 1x pixel).

Everything here must agree with what the widgets draw over the plate; the
overlay check draws the widget side of it from the same numbers.
"""

import math
from collections import namedtuple

import numpy as np

W, H = 1075, 639
HEADER_H = 74.0

HEADER_TEXT_Y = 40.0
LOGO = (38.0, 20.0, 80.0, 60.0)
NAME_X = 98.0
NAME_RULE_X = 200.0
MAKER_X = 212.0
HELP_CENTRE = (1030.0, 40.0)
HELP_RADIUS = 15.0

# Header widget areas that must stay plain: LAB text and switch, model box, help hover disc.
LAB_TEXT = (928.0, 44.0)
LAB_SWITCH = (964.0, 29.0, 36.0, 22.0)
MODEL_BOX = (690.0, 29.0, 232.0, 22.0)
INFO_AREA = (1012.0, 22.0, 36.0, 36.0)

TRANSFER_FRAME = (30.0, 90.0, 310.0, 410.0)
TRANSFER_WIDGET = (36.0, 96.0, 268.0, 308.0)
TRANSFER_LABEL = (48.0, 112.0)
TRANSFER_TEXT_BASELINE = 115.5
TRANSFER_VALUE_RIGHT = 292.0


def transfer_grid_x(k8):
    """x of the k-th eighth across the transfer plot; even k are the widget's grid lines."""
    if k8 % 2 == 0:
        return round(k8 / 2 * 268 * 0.25 + 36) + 0.5
    return 36 + 268 * k8 / 8.0


def transfer_grid_y(k8):
    if k8 % 2 == 0:
        return round(k8 / 2 * 308 * 0.25 + 96) + 0.5
    return 96 + 308 * k8 / 8.0


BAND_FRAME = (325.0, 550.0, 752.0, 630.0)
BAND_WIDGET = (330.0, 556.0, 415.0, 70.0)
BAND_DECADES = (338.0, 471.0, 604.0, 737.0)
BAND_ZERO_DB_Y = 580.0
BAND_TEXT_BASELINE = 570.5


def band_x_for_freq(f):
    return 338.0 + 399.0 * (math.log10(f / 20.0) / 3.0)


# Drive dial: the dial component sits at (277, 40, 520, 520) and works in its own
# 520-unit space with the centre at (260, 260), which is (537, 300) here.
DIAL_BOUNDS = (277.0, 40.0, 520.0, 520.0)
DIAL_CENTRE = (537.0, 300.0)
TICK_COUNT = 51
TICK_OUTER = 200.0
TICK_INNER_MAJOR = 178.0
TICK_INNER_MINOR = 184.0
TICK_WIDTH_MAJOR = 3.0
TICK_WIDTH_MINOR = 2.2
DEG = 0.0174532924

GROOVE_RADIUS = 189.0
GROOVE_WIDTH = 32.0
GROOVE_HALF_ANGLE = math.radians(137.0)
BEZEL_INNER = 151.0
BEZEL_OUTER = 160.0
STONE_RADIUS = 151.5
DRIVE_WINDOW = (487.0, 465.0, 588.0, 505.0)
DRIVE_FIELD = (491.0, 470.0, 92.0, 30.0)
DRIVE_FIELD_ANCHOR = (537.0, 490.933)
DRIVE_LABEL = (538.0, 532.0)
SCALE_NUMBERS = (("0", (381.0, 456.0)), ("10", (319.0, 266.0)), ("20", (437.0, 104.0)),
                 ("30", (637.0, 104.0)), ("40", (754.0, 266.0)), ("50", (692.0, 456.0)))


def tick_angle(k):
    """Counter-clockwise angle in radians, y up: tick 0 at 225 degrees, 5.4 degrees apart."""
    return (225.0 - (k * 270.0) / 50.0) * DEG


def tick_point(k, r):
    a = tick_angle(k)
    return (DIAL_CENTRE[0] + r * math.cos(a), DIAL_CENTRE[1] - r * math.sin(a))


def tick_segment(k):
    major = k % 10 == 0
    r_in = TICK_INNER_MAJOR if major else TICK_INNER_MINOR
    w = TICK_WIDTH_MAJOR if major else TICK_WIDTH_MINOR
    return tick_point(k, r_in), tick_point(k, TICK_OUTER), w


# Knobs: index, label, centre, body radius, bipolar, label centre.
Knob = namedtuple("Knob", "index param label centre radius bipolar label_centre")
KNOBS = (
    Knob(0, "inputGain", "INPUT", (170.0, 505.0), 48.0, True, (170.0, 583.0)),
    Knob(1, "lpFilter", "LP FILTER", (858.0, 165.0), 42.0, False, (858.0, 237.0)),
    Knob(2, "shelfFreq", "HIGH SHELF", (990.0, 165.0), 42.0, False, (990.0, 237.0)),
    Knob(3, "shelfGain", "SHELF GAIN", (858.0, 330.0), 42.0, True, (858.0, 402.0)),
    Knob(4, "mix", "MIX", (990.0, 330.0), 42.0, False, (990.0, 402.0)),
    Knob(5, "outputGain", "OUTPUT", (924.0, 500.0), 56.0, True, (924.0, 586.0)),
)
KNOB_ARC_OFFSET = 13.0
KNOB_HALF_TRAVEL = 0.75 * math.pi
KNOB_TRACK_WIDTH = 5.5
KNOB_FACE = 0.78
KNURL_COUNT = 60
VALUE_TEXT_Y = {165.0: 237.0, 500.0: 586.0, 505.0: 583.0}


def knob_bounds(k):
    side = 2 * (k.radius + 20)
    return (k.centre[0] - side / 2, k.centre[1] - side / 2, side, side)


def value_field_box(k):
    vy = VALUE_TEXT_Y.get(k.centre[1], 402.0)
    return (k.centre[0] - 56, round(vy) - 12, 112.0, 24.0)


def arc_sdf(d, theta, dx, dy, radius, width, half_angle):
    """Distance to a stroked arc centred on straight up, with round ends.

    theta is the clockwise angle from straight up (the knobs' convention); the arc
    covers |theta| <= half_angle.
    """
    on_arc = np.abs(d - radius) - width / 2
    ex = radius * math.sin(half_angle)
    ey = -radius * math.cos(half_angle)
    end = np.minimum(np.hypot(dx - ex, dy - ey), np.hypot(dx + ex, dy - ey)) - width / 2
    return np.where(np.abs(theta) <= half_angle, on_arc, end)


def segment_sdf(X, Y, p0, p1, width):
    """Distance to the rectangle that a butt-ended line of this width covers."""
    ax, ay = p0
    bx, by = p1
    L = math.hypot(bx - ax, by - ay)
    ux, uy = (bx - ax) / L, (by - ay) / L
    u = (X - ax) * ux + (Y - ay) * uy
    v = -(X - ax) * uy + (Y - ay) * ux
    qu = np.abs(u - L / 2) - L / 2
    qv = np.abs(v) - width / 2
    outside = np.hypot(np.maximum(qu, 0), np.maximum(qv, 0))
    return outside + np.minimum(np.maximum(qu, qv), 0)


def logo_wave():
    """The logo's clipped sine as a polyline, and the flat (clipped) runs separately."""
    x0, y0, x1, y1 = LOGO
    cy = (y0 + y1) / 2
    left, right = x0 + 8.5, x1 - 8.5
    amp, clip = 11.0, 6.5
    pts, flats, run = [], [], []
    n = 120
    for i in range(n + 1):
        t = i / n
        y = amp * math.sin(t * 2 * math.pi * 1.25 + 0.0)
        clipped = abs(y) >= clip
        y = max(-clip, min(clip, y))
        p = (left + (right - left) * t, cy - y)
        pts.append(p)
        if clipped:
            run.append(p)
        elif run:
            flats.append(run)
            run = []
    if run:
        flats.append(run)
    return pts, [f for f in flats if len(f) > 1]
