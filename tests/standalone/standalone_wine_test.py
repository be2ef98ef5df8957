#!/usr/bin/python3
"""Starts the Windows Zelto.exe under Wine on the test display, waits for its window, checks on
a screenshot that the whole editor was drawn, closes the window as a user would (Alt+F4) and
expects the program to quit by itself, leaving its settings under the user's application data.
Needs WINEPREFIX (a booted private prefix) and DISPLAY; usage: standalone_wine_test.py Zelto.exe"""

import glob
import os
import subprocess
import sys
import tempfile
import time

import numpy as np
from PIL import Image

EDITOR_WIDTH, EDITOR_HEIGHT = 860, 511


def xdotool(*args):
    return subprocess.run(["xdotool"] + [str(a) for a in args], capture_output=True, text=True).stdout


def wait_for(predicate, seconds, what):
    deadline = time.time() + seconds
    while time.time() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.2)
    raise SystemExit("timed out waiting for " + what)


def find_window():
    ids = xdotool("search", "--onlyvisible", "--name", "^Zelto$").split()
    return ids[0] if ids else None


def window_size(window):
    for line in xdotool("getwindowgeometry", window).splitlines():
        if "Geometry:" in line:
            return tuple(int(v) for v in line.split(":", 1)[1].strip().split("x"))
    return (0, 0)


def settings_files():
    pattern = os.path.join(os.environ["WINEPREFIX"], "drive_c", "users", "*", "AppData", "Roaming",
                           "Zelto", "Zelto.settings")
    return glob.glob(pattern)


def check_editor_drawn(path):
    """The editor's plate and widgets fill the window: many colours, no large flat area."""
    image = np.asarray(Image.open(path).convert("RGB"), dtype=np.int32)
    height, width, _ = image.shape
    if width < EDITOR_WIDTH or height < EDITOR_HEIGHT:
        raise SystemExit("window is %dx%d, smaller than the editor" % (width, height))
    editor = image[height - EDITOR_HEIGHT:, (width - EDITOR_WIDTH) // 2:][:, :EDITOR_WIDTH]
    packed = (editor[..., 0] << 16) | (editor[..., 1] << 8) | editor[..., 2]
    colours = len(np.unique(packed))
    # A blank or half-painted window is one flat colour over most of its area.
    _, counts = np.unique(packed, return_counts=True)
    flat_share = counts.max() / packed.size
    print("editor area: %d colours, commonest colour covers %.0f %%" % (colours, 100 * flat_share))
    if colours < 500 or flat_share > 0.5:
        raise SystemExit("the editor does not look drawn: %d colours, %.0f %% one colour"
                         % (colours, 100 * flat_share))
    # Each quarter of the design carries artwork, so none of them may be flat.
    for qy in range(2):
        for qx in range(2):
            part = packed[qy * EDITOR_HEIGHT // 2:(qy + 1) * EDITOR_HEIGHT // 2,
                          qx * EDITOR_WIDTH // 2:(qx + 1) * EDITOR_WIDTH // 2]
            if len(np.unique(part)) < 50:
                raise SystemExit("quarter %d,%d of the editor is nearly flat" % (qx, qy))


def main():
    standalone = sys.argv[1]
    keep = os.environ.get("ZELTO_SHOT_DIR")
    env = dict(os.environ, WINEDEBUG=os.environ.get("WINEDEBUG", "-all"))
    app = subprocess.Popen(["wine", standalone], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = wait_for(find_window, 90, "the Zelto window")
        wait_for(lambda: window_size(window)[0] >= EDITOR_WIDTH, 30, "the editor's size")
        # Let the first frames of the plate, the stone and the curves land.
        time.sleep(3)
        with tempfile.TemporaryDirectory(prefix="zelto-wine-shot-") as scratch:
            shots = keep or scratch
            os.makedirs(shots, exist_ok=True)
            shot = os.path.join(shots, "wine-standalone.png")
            subprocess.run(["import", "-window", window, shot], check=True)
            check_editor_drawn(shot)
            if keep:
                print("screenshot in " + shot)

        xdotool("windowfocus", "--sync", window)
        xdotool("key", "--clearmodifiers", "alt+F4")
        try:
            code = app.wait(30)
        except subprocess.TimeoutExpired:
            raise SystemExit("Zelto.exe did not quit after its window was closed")
        if code != 0:
            raise SystemExit("Zelto.exe quit with code %d" % code)
        if not settings_files():
            raise SystemExit("no Zelto.settings under the user's application data after quitting")
        settings = settings_files()[0]
        print("closed cleanly; settings in " + settings)
        with open(settings, encoding="utf-8", errors="replace") as f:
            setup = [line.strip() for line in f if "DEVICESETUP" in line]
        print("audio device: " + (setup[0] if setup else "none saved"))
    finally:
        if app.poll() is None:
            app.kill()


if __name__ == "__main__":
    main()
