#!/usr/bin/python3
"""Drives the standalone's editor in a real X window with xdotool and checks the screen:
the LAB switch reveals the model selector, the help button opens the overlay and Escape
closes it, and a double-click on a knob opens its typed entry, whose value the knob then shows."""

import sys
import time

from standalone_session import StandaloneSession
from standalone_window import changed, expect, open_screen, shot_dir, xdotool


def main():
    with shot_dir() as shots:
        drive_editor(sys.argv[1], shots)


def drive_editor(standalone, shots):
    with StandaloneSession(standalone):
        screen = open_screen(shots)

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
