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
        selector_shown = lambda image: changed(screen.region(start, *model_box), screen.region(image, *model_box)) > 3.0
        lab_on = screen.grab_until("lab-on", selector_shown)
        expect(selector_shown(lab_on), "the LAB switch reveals the model selector")

        screen.click(1030, 40)
        overlay_shown = lambda image: changed(screen.region(lab_on, *knobs_row), screen.region(image, *knobs_row)) > 3.0
        help_open = screen.grab_until("help", overlay_shown)
        expect(overlay_shown(help_open), "the help button opens the overlay over the controls")

        xdotool("key", "Escape")
        overlay_gone = lambda image: changed(screen.region(lab_on, *knobs_row), screen.region(image, *knobs_row)) < 1.0
        help_closed = screen.grab_until("help-closed", overlay_gone)
        expect(overlay_gone(help_closed), "Escape closes the overlay")

        screen.click(990, 330, repeat=2)
        mix_field = (934, 390, 1046, 414)
        entry_open = lambda image: changed(screen.region(help_closed, *mix_field), screen.region(image, *mix_field)) > 3.0
        entry = screen.grab_until("mix-entry", entry_open)
        expect(entry_open(entry), "a double-click on the MIX knob opens its typed entry")

        xdotool("key", "ctrl+a")
        xdotool("type", "0")
        xdotool("key", "Return")
        knob_moved = lambda image: changed(screen.region(help_closed, *mix_knob), screen.region(image, *mix_knob)) > 1.0
        typed = screen.grab_until("mix-zero", knob_moved)
        expect(knob_moved(typed), "the typed value moves the MIX knob")
        orange = screen.region(typed, *mix_knob)
        hot = (orange[..., 0] > 180) & (orange[..., 1] < 140) & (orange[..., 2] < 80)
        expect(int(hot.sum()) < 40, "at 0 %% the MIX arc is gone (%d hot pixels left)" % int(hot.sum()))


if __name__ == "__main__":
    main()
