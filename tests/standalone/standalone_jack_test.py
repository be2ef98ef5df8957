#!/usr/bin/python3
"""Plays a sine through the standalone Zelto on a JACK server with the dummy back end and
checks that what comes back is the clipped signal: finite, loud, rich in odd harmonics."""

import sys
import threading

import numpy as np

from standalone_session import RATE, StandaloneSession, wait_for

TONE_HZ = 1000.0
SECONDS = 1.5


def main():
    with StandaloneSession(sys.argv[1]) as session:
        client = session.client("zelto-probe")
        wait_for(lambda: len(client.get_ports("Zelto:", is_audio=True)) >= 4, 30, "the standalone's JACK ports")

        outs = [client.outports.register("send_%d" % i) for i in (1, 2)]
        ins = [client.inports.register("return_%d" % i) for i in (1, 2)]
        total = int(RATE * SECONDS)
        recorded = np.zeros((2, total), dtype=np.float32)
        state = {"pos": 0, "phase": 0}
        done = threading.Event()

        @client.set_process_callback
        def process(frames):
            n = np.arange(state["phase"], state["phase"] + frames)
            tone = (0.9 * np.sin(2.0 * np.pi * TONE_HZ * n / RATE)).astype(np.float32)
            state["phase"] += frames
            for port in outs:
                port.get_array()[:] = tone
            pos = state["pos"]
            take = min(frames, total - pos)
            if take > 0:
                for c, port in enumerate(ins):
                    recorded[c, pos:pos + take] = port.get_array()[:take]
                state["pos"] = pos + take
            elif not done.is_set():
                done.set()

        with client:
            for c in (1, 2):
                for source in client.get_all_connections("Zelto:in_%d" % c):
                    client.disconnect(source, "Zelto:in_%d" % c)
                client.connect(outs[c - 1], "Zelto:in_%d" % c)
                client.connect("Zelto:out_%d" % c, ins[c - 1])
            if not done.wait(SECONDS * 10 + 10):
                raise SystemExit("no audio came back from the standalone")

    tail = recorded[:, RATE // 2:]
    if not np.all(np.isfinite(tail)):
        raise SystemExit("non-finite samples in the output")
    for c in range(2):
        x = tail[c].astype(np.float64)
        rms = np.sqrt(np.mean(x * x))
        spectrum = np.abs(np.fft.rfft(x * np.hanning(len(x))))
        bin_of = lambda hz: int(round(hz * len(x) / RATE))
        fundamental = spectrum[bin_of(TONE_HZ) - 2:bin_of(TONE_HZ) + 3].max()
        third = spectrum[bin_of(3 * TONE_HZ) - 2:bin_of(3 * TONE_HZ) + 3].max()
        print("channel %d: rms %.3f, third harmonic %.1f dB below the fundamental"
              % (c + 1, rms, 20 * np.log10(fundamental / max(third, 1e-12))))
        if rms < 0.05:
            raise SystemExit("channel %d is nearly silent (rms %.4f)" % (c + 1, rms))
        if third < fundamental * 1e-2:
            raise SystemExit("channel %d shows no clipping harmonics" % (c + 1))
    print("standalone processed audio through JACK")


if __name__ == "__main__":
    main()
