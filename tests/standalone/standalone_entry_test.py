#!/usr/bin/python3
"""Types into the standalone's entry boxes in a real X window with xdotool, as a user with a
clumsy hand would: "nan" into the symmetry box and "nan5" into the OUTPUT field, each after a
real value, and a clip-filter value committed by a click elsewhere. Then it closes the window
and reads back the state the standalone saved into its settings file."""

import math
import sys
import time

from standalone_session import StandaloneSession
from standalone_window import changed, expect, open_screen, shot_dir, xdotool

# Where a double-click opens each box, and the box, in design units.
SYMMETRY_HANDLE = (170, 250)  # the first model takes its DC away, so the handle stays here
SYMMETRY_BOX = (138, 240, 202, 260)
OUTPUT_KNOB = (924, 500)
OUTPUT_BOX = (868, 574, 980, 598)
CLIP_FILTER_COLUMN = (710, 615)  # under the clip filter's handle at its default, 12549 Hz
CLIP_FILTER_BOX = (675, 559, 737, 575)
BARE_PLATE = (20, 620)


def type_into(screen, start, at, box, text):
    screen.click(*at, repeat=2)
    # The box opens with its text selected, so typing replaces it. "--" keeps xdotool from taking
    # a text that starts with a minus ("-12") for an option and typing nothing.
    xdotool("type", "--delay", 40, "--", text)
    time.sleep(0.3)
    shot = screen.grab("typed-" + text)
    expect(changed(screen.region(start, *box), screen.region(shot, *box)) > 3.0, "a box opens for \"%s\"" % text)


def main():
    with shot_dir() as shots, StandaloneSession(sys.argv[1]) as session:
        screen = open_screen(shots)
        start = screen.grab("start")

        for text in ("40", "nan"):
            type_into(screen, start, SYMMETRY_HANDLE, SYMMETRY_BOX, text)
            xdotool("key", "Return")
            time.sleep(0.5)

        for text in ("-12", "nan5"):
            type_into(screen, start, OUTPUT_KNOB, OUTPUT_BOX, text)
            xdotool("key", "Return")
            time.sleep(0.5)

        type_into(screen, start, CLIP_FILTER_COLUMN, CLIP_FILTER_BOX, "800")
        screen.click(*BARE_PLATE)
        screen.grab("committed")

        # The title bar's close button, whose shortcut this is, saves the state and quits.
        xdotool("key", "alt+F4")
        session.wait_for_exit(15)
        saved = session.saved_parameters()

        values = {key: float(value) for key, value in saved.items()}
        expect(all(math.isfinite(v) for v in values.values()),
               "every saved parameter is finite: " + ", ".join("%s=%s" % kv for kv in sorted(saved.items())))
        expect(values.get("symmetry") == 0.0, "\"nan\" in the symmetry box left 0 %% (saved %s)" % saved.get("symmetry"))
        expect(values.get("outputGain") == 0.0,
               "\"nan5\" in the OUTPUT field read as 0 dB (saved %s)" % saved.get("outputGain"))
        expect(abs(values.get("clipFilter", 0.0) - 800.0) < 1.0,
               "a click elsewhere committed 800 Hz to the clip filter (saved %s)" % saved.get("clipFilter"))


if __name__ == "__main__":
    main()
