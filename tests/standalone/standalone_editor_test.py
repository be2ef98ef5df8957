#!/usr/bin/python3
"""Drives the standalone's editor in a real X window with xdotool and checks the screen:
the LAB switch reveals the model selector, the help button opens the overlay and Escape
closes it, and a double-click on a knob opens its typed entry, whose value the knob then shows."""

import os
import subprocess
import sys
import tempfile
import time

import numpy as np
from PIL import Image

from standalone_session import StandaloneSession, wait_for

EDITOR_WIDTH, EDITOR_HEIGHT = 860, 511
SCALE = EDITOR_WIDTH / 1075.0


def xdotool(*args):
    return subprocess.run(["xdotool"] + [str(a) for a in args], capture_output=True, text=True).stdout


def find_window():
    ids = xdotool("search", "--onlyvisible", "--name", "^Zelto$").split()
    return ids[0] if ids else None


class Screen:
    def __init__(self, window, shots):
        geometry = dict(line.strip().split(": ", 1) for line in xdotool("getwindowgeometry", window).splitlines()[1:])
        x, y = (int(v) for v in geometry["Position"].split(" ")[0].split(","))
        w, h = (int(v) for v in geometry["Geometry"].split("x"))
        # The editor fills the window below its title bar, inside an equal border.
        border = (w - EDITOR_WIDTH) // 2
        self.origin = (x + border, y + h - border - EDITOR_HEIGHT)
        self.shots = shots
        self.count = 0

    def point(self, design_x, design_y):
        return (round(self.origin[0] + design_x * SCALE), round(self.origin[1] + design_y * SCALE))

    def grab(self, name):
        self.count += 1
        path = os.path.join(self.shots, "%02d-%s.png" % (self.count, name))
        subprocess.run(["import", "-window", "root", path], check=True)
        image = np.asarray(Image.open(path).convert("RGB"), dtype=np.float64)
        ox, oy = self.origin
        return image[oy:oy + EDITOR_HEIGHT, ox:ox + EDITOR_WIDTH]

    def region(self, image, x0, y0, x1, y1):
        return image[int(y0 * SCALE):int(y1 * SCALE), int(x0 * SCALE):int(x1 * SCALE)]

    def click(self, design_x, design_y, repeat=1):
        x, y = self.point(design_x, design_y)
        xdotool("mousemove", x, y)
        time.sleep(0.1)
        xdotool("click", "--repeat", repeat, "--delay", 80, 1)
        time.sleep(0.6)


def changed(a, b):
    return float(np.mean(np.abs(a - b)))


def expect(condition, message):
    if not condition:
        raise SystemExit("FAILED: " + message)
    print("ok: " + message)


def main():
    # Screenshots are kept only where ZELTO_SHOT_DIR asks for them.
    keep = os.environ.get("ZELTO_SHOT_DIR")
    with tempfile.TemporaryDirectory(prefix="zelto-shots-") as scratch:
        shots = keep or scratch
        os.makedirs(shots, exist_ok=True)
        drive_editor(sys.argv[1], shots)
        if keep:
            print("screenshots in " + shots)


def drive_editor(standalone, shots):
    with StandaloneSession(standalone):
        wait_for(lambda: find_window() is not None, 30, "the standalone window")
        time.sleep(1.5)
        window = find_window()
        xdotool("windowactivate", "--sync", window)
        screen = Screen(window, shots)

        start = screen.grab("start")
        model_box = (690, 29, 922, 51)
        knobs_row = (40, 430, 1040, 630)
        mix_knob = (928, 268, 1052, 380)

        screen.click(982, 40)
        lab_on = screen.grab("lab-on")
        expect(changed(screen.region(start, *model_box), screen.region(lab_on, *model_box)) > 3.0,
               "the LAB switch reveals the model selector")

        screen.click(1030, 40)
        help_open = screen.grab("help")
        expect(changed(screen.region(lab_on, *knobs_row), screen.region(help_open, *knobs_row)) > 3.0,
               "the help button opens the overlay over the controls")

        xdotool("key", "Escape")
        time.sleep(0.6)
        help_closed = screen.grab("help-closed")
        expect(changed(screen.region(lab_on, *knobs_row), screen.region(help_closed, *knobs_row)) < 1.0,
               "Escape closes the overlay")

        screen.click(990, 330, repeat=2)
        entry = screen.grab("mix-entry")
        expect(changed(screen.region(help_closed, 934, 390, 1046, 414), screen.region(entry, 934, 390, 1046, 414)) > 3.0,
               "a double-click on the MIX knob opens its typed entry")

        xdotool("key", "ctrl+a")
        xdotool("type", "0")
        xdotool("key", "Return")
        time.sleep(0.8)
        typed = screen.grab("mix-zero")
        expect(changed(screen.region(help_closed, *mix_knob), screen.region(typed, *mix_knob)) > 1.0,
               "the typed value moves the MIX knob")
        orange = screen.region(typed, *mix_knob)
        hot = (orange[..., 0] > 180) & (orange[..., 1] < 140) & (orange[..., 2] < 80)
        expect(int(hot.sum()) < 40, "at 0 %% the MIX arc is gone (%d hot pixels left)" % int(hot.sum()))


if __name__ == "__main__":
    main()
