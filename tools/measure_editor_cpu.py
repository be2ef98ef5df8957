#!/usr/bin/python3
"""Measures what the standalone's editor costs while the stone animates: the standalone runs
on a private X display against a JACK server with the dummy back end, a JACK client plays a
sine into it so the stone glows, and the process's CPU time (utime + stime from /proc) is
read over a window of wall time, at each editor size asked for.

    tools/measure_editor_cpu.py [--seconds 20] [--repeats 3] [--sizes 860x511,2150x1278]
                                [--silent] [--profile DIR] [standalone]

--profile records a perf profile of the process at each size (perf comes with
`bash tools/install-deps.sh --profile`). Figures are per cent of one core. On a machine that others share the numbers move with
their load; repeat and compare medians."""

import argparse
import os
import statistics
import subprocess
import sys
import time

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "standalone"))

from standalone_session import RATE, StandaloneSession, wait_for  # noqa: E402

DEFAULT_STANDALONE = os.path.join(ROOT, "build", "plugin", "Zelto_artefacts", "Release", "Standalone", "Zelto")
# Big enough for the largest editor with the window's title bar and border.
SCREEN = "2560x1600x24"
TICKS = os.sysconf("SC_CLK_TCK")


def xdotool(*args):
    return subprocess.run(["xdotool"] + [str(a) for a in args], capture_output=True, text=True).stdout


def find_window():
    ids = xdotool("search", "--onlyvisible", "--name", "^Zelto$").split()
    return ids[0] if ids else None


def window_size(window):
    for line in xdotool("getwindowgeometry", window).splitlines():
        if "Geometry:" in line:
            w, h = line.split(":", 1)[1].strip().split("x")
            return int(w), int(h)
    raise SystemExit("no geometry for window " + window)


def cpu_seconds(pid, tid=None):
    path = "/proc/%d/task/%d/stat" % (pid, tid) if tid else "/proc/%d/stat" % pid
    with open(path) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15 of stat; the split above starts at field 3.
    return (int(fields[11]) + int(fields[12])) / TICKS


def profile(pid, seconds, path):
    # Samples of the CPU clock: counts the time spent, whatever the CPU's counters allow.
    subprocess.run(["perf", "record", "-q", "-e", "cpu-clock", "-F", "997", "-g", "-p", str(pid), "-o", path,
                    "--", "sleep", str(seconds)], check=True, stdout=subprocess.DEVNULL)


def measure(pid, seconds):
    start_wall = time.monotonic()
    start_all, start_main = cpu_seconds(pid), cpu_seconds(pid, pid)
    time.sleep(seconds)
    wall = time.monotonic() - start_wall
    return (100.0 * (cpu_seconds(pid) - start_all) / wall, 100.0 * (cpu_seconds(pid, pid) - start_main) / wall)


def play_sine(session):
    client = session.client("zelto-load")
    wait_for(lambda: len(client.get_ports("Zelto:", is_audio=True)) >= 4, 30, "the standalone's JACK ports")
    outs = [client.outports.register("send_%d" % i) for i in (1, 2)]
    phase = {"n": 0}

    @client.set_process_callback
    def process(frames):
        n = np.arange(phase["n"], phase["n"] + frames)
        phase["n"] += frames
        tone = (0.5 * np.sin(2.0 * np.pi * 220.0 * n / RATE)).astype(np.float32)
        for port in outs:
            port.get_array()[:] = tone

    client.activate()
    for c in (1, 2):
        for source in client.get_all_connections("Zelto:in_%d" % c):
            client.disconnect(source, "Zelto:in_%d" % c)
        client.connect(outs[c - 1], "Zelto:in_%d" % c)
    return client


def resize_editor(window, base, editor):
    # The window adds a title bar and border around the editor; keep them as they are.
    extra_w, extra_h = base[0] - 860, base[1] - 511
    target = (editor[0] + extra_w, editor[1] + extra_h)
    xdotool("windowmove", "--sync", window, 0, 0)
    xdotool("windowsize", "--sync", window, *target)
    wait_for(lambda: window_size(window) == target, 10, "the window to reach %dx%d" % target)


def run(args):
    with StandaloneSession(args.standalone) as session:
        wait_for(lambda: find_window() is not None, 30, "the standalone window")
        window = find_window()
        base = window_size(window)
        client = None if args.silent else play_sine(session)
        try:
            pid = session.app.pid
            print("signal: %s; %d s per run, %d runs; %% of one core (whole process / message thread)"
                  % ("none" if args.silent else "220 Hz sine at -6 dBFS", args.seconds, args.repeats))
            for size in args.sizes:
                resize_editor(window, base, size)
                time.sleep(args.settle)
                runs = [measure(pid, args.seconds) for _ in range(args.repeats)]
                if args.profile:
                    path = os.path.join(args.profile, "editor-%dx%d.perf" % size)
                    profile(pid, args.seconds, path)
                    print("profile in " + path)
                whole = [r[0] for r in runs]
                main = [r[1] for r in runs]
                print("%dx%d: median %.1f %% (runs %s), message thread median %.1f %%"
                      % (size[0], size[1], statistics.median(whole), ", ".join("%.1f" % v for v in whole),
                         statistics.median(main)))
        finally:
            if client is not None:
                client.deactivate()
                client.close()


def parse_size(text):
    w, h = text.lower().split("x")
    return int(w), int(h)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("standalone", nargs="?", default=DEFAULT_STANDALONE)
    parser.add_argument("--seconds", type=float, default=20.0)
    parser.add_argument("--repeats", type=int, default=3)
    parser.add_argument("--settle", type=float, default=2.0, help="seconds after a resize before measuring")
    parser.add_argument("--sizes", default="860x511,2150x1278",
                        type=lambda s: [parse_size(v) for v in s.split(",")])
    parser.add_argument("--profile", metavar="DIR", help="after the runs at each size, record a perf profile into DIR")
    parser.add_argument("--silent", action="store_true", help="no input signal: the stone animates unlit")
    args = parser.parse_args()

    if not os.environ.get("ZELTO_MEASURE_DISPLAY"):
        env = dict(os.environ, ZELTO_MEASURE_DISPLAY="1", ZELTO_SCREEN=SCREEN)
        sys.exit(subprocess.call(["bash", os.path.join(HERE, "with-display.sh"), sys.executable] + sys.argv, env=env))
    run(args)


if __name__ == "__main__":
    main()
