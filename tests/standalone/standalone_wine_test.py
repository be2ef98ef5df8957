#!/usr/bin/python3
"""Starts the Windows Zelto.exe under Wine on the test display, waits for its window, checks on
a screenshot that the whole editor was drawn, closes the window as a user would (Alt+F4) and
expects the program to quit by itself, leaving its settings under the user's application data.
Needs WINEPREFIX (a booted private prefix) and DISPLAY; usage: standalone_wine_test.py Zelto.exe"""

import glob
import os
import subprocess
import sys
import time

import numpy as np

from standalone_session import wait_for
from standalone_window import EDITOR_HEIGHT, EDITOR_WIDTH, Screen, expect, find_window, shot_dir, xdotool


def window_width(window):
    for line in xdotool("getwindowgeometry", window).splitlines():
        if "Geometry:" in line:
            return int(line.split(":", 1)[1].strip().split("x")[0])
    return 0


def settings_files():
    return glob.glob(os.path.join(os.environ["WINEPREFIX"], "drive_c", "users", "*", "AppData", "Roaming",
                                  "Zelto", "Zelto.settings"))


def check_editor_drawn(editor):
    """The plate and the widgets fill the editor: many colours, no large flat area, and artwork
    in every quarter. A blank or half-painted window is mostly one colour."""
    pixels = editor.astype(np.int64)
    packed = (pixels[..., 0] << 16) | (pixels[..., 1] << 8) | pixels[..., 2]
    _, counts = np.unique(packed, return_counts=True)
    flat_share = counts.max() / packed.size
    print("editor area: %d colours, the commonest covers %.0f %%" % (len(counts), 100 * flat_share))
    expect(len(counts) >= 500 and flat_share <= 0.5, "the editor is drawn")
    quarters = [packed[qy * EDITOR_HEIGHT // 2:(qy + 1) * EDITOR_HEIGHT // 2,
                       qx * EDITOR_WIDTH // 2:(qx + 1) * EDITOR_WIDTH // 2] for qy in range(2) for qx in range(2)]
    expect(all(len(np.unique(q)) >= 50 for q in quarters), "every quarter of the editor carries artwork")


def main():
    env = dict(os.environ, WINEDEBUG=os.environ.get("WINEDEBUG", "-all"))
    app = subprocess.Popen(["wine", sys.argv[1]], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_for(lambda: find_window() is not None, 90, "the Zelto window")
        window = find_window()
        wait_for(lambda: window_width(window) >= EDITOR_WIDTH, 30, "the editor's size")
        # Let the first frames of the plate, the stone and the curves land.
        time.sleep(3)
        with shot_dir() as shots:
            check_editor_drawn(Screen(window, shots).grab("wine-standalone"))

        xdotool("windowfocus", "--sync", window)
        xdotool("key", "--clearmodifiers", "alt+F4")
        try:
            code = app.wait(30)
        except subprocess.TimeoutExpired:
            raise SystemExit("FAILED: Zelto.exe did not quit after its window was closed")
        expect(code == 0, "Zelto.exe quit by itself with code 0 (got %d)" % code)
        expect(len(settings_files()) == 1, "it saved Zelto.settings in its folder under the user's application data")
    finally:
        if app.poll() is None:
            app.kill()


if __name__ == "__main__":
    main()
