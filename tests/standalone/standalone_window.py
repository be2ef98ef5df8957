"""The standalone's window as xdotool sees it: finding it, design points on the screen, clicks,
screenshots, and the checks the window tests print."""

import contextlib
import os
import subprocess
import tempfile
import time

import numpy as np
from PIL import Image

from standalone_session import wait_for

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

    def grab_until(self, name, done, seconds=6.0):
        """Grabs until done(image) holds or the time is up: a loaded machine may be slow to paint."""
        deadline = time.monotonic() + seconds
        image = self.grab(name)
        while not done(image) and time.monotonic() < deadline:
            time.sleep(0.3)
            image = self.grab(name)
        return image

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


@contextlib.contextmanager
def shot_dir():
    """Screenshots are kept only where ZELTO_SHOT_DIR asks for them."""
    keep = os.environ.get("ZELTO_SHOT_DIR")
    with tempfile.TemporaryDirectory(prefix="zelto-shots-") as scratch:
        shots = keep or scratch
        os.makedirs(shots, exist_ok=True)
        yield shots
        if keep:
            print("screenshots in " + shots)


def open_screen(shots):
    """Waits for the standalone's window, gives it the keyboard and returns its Screen."""
    wait_for(lambda: find_window() is not None, 30, "the standalone window")
    time.sleep(1.5)
    window = find_window()
    xdotool("windowactivate", "--sync", window)
    return Screen(window, shots)
