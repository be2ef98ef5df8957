"""Runs the standalone Zelto against a private JACK server with the dummy back end, with a
settings file that selects JACK and leaves the input unmuted."""

import os
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import xml.etree.ElementTree as ElementTree

import jack

RATE = 48000
PERIOD = 256

SETTINGS = """<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"
                 audioDeviceRate="{rate}" audioDeviceBufferSize="{period}"/>
  </VALUE>
  <VALUE name="shouldMuteInput" val="0"/>
</PROPERTIES>
"""


# The alphabet of JUCE's MemoryBlock::toBase64Encoding: six bits per character, the block's
# bits taken from its first byte's lowest bit up, after the byte count and a dot.
JUCE_BASE64 = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def juce_base64_decode(text):
    size, _, chars = text.partition(".")
    bits = 0
    for i, c in enumerate(chars):
        bits |= JUCE_BASE64.index(c) << (6 * i)
    return (bits & ((1 << (8 * int(size))) - 1)).to_bytes(int(size), "little")


def parameters_of_state(block):
    """The PARAM values of a plug-in state as copyXmlToBinary writes it: magic, length, XML."""
    magic, length = struct.unpack_from("<II", block)
    if magic != 0x21324356:
        raise SystemExit("the saved state is not an XML state")
    root = ElementTree.fromstring(block[8:8 + length].rstrip(b"\0"))
    return {p.get("id"): p.get("value") for p in root.iter("PARAM")}


def wait_for(predicate, seconds, what):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if predicate():
            return
        time.sleep(0.1)
    raise SystemExit("timed out waiting for " + what)


def stop(process):
    if process is None:
        return
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()


class StandaloneSession:
    def __init__(self, standalone):
        self.standalone = standalone
        self.server = "zelto-test-%d" % os.getpid()
        self.home = None
        self.jackd = None
        self.app = None

    def __enter__(self):
        self.home = tempfile.mkdtemp(prefix="zelto-home-")
        os.makedirs(os.path.join(self.home, ".config"))
        with open(os.path.join(self.home, ".config", "Zelto.settings"), "w") as f:
            f.write(SETTINGS.format(rate=RATE, period=PERIOD))

        os.environ.update(JACK_DEFAULT_SERVER=self.server, JACK_NO_AUDIO_RESERVATION="1")
        env = dict(os.environ, HOME=self.home)
        try:
            self.jackd = subprocess.Popen(
                ["jackd", "-r", "-n", self.server, "-d", "dummy", "-r", str(RATE), "-p", str(PERIOD)],
                env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            wait_for(self.server_up, 15, "the JACK server")

            command = [self.standalone]
            if not os.environ.get("DISPLAY"):
                command = ["xvfb-run", "-a"] + command
            self.app = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def server_up(self):
        try:
            jack.Client("probe", no_start_server=True, servername=self.server).close()
            return True
        except jack.JackError:
            return False

    def wait_for_exit(self, seconds):
        try:
            self.app.wait(seconds)
        except subprocess.TimeoutExpired:
            raise SystemExit("the standalone did not quit")

    def saved_parameters(self):
        """The parameters the standalone saved into its settings file when it closed."""
        settings = ElementTree.parse(os.path.join(self.home, ".config", "Zelto.settings")).getroot()
        for value in settings.iter("VALUE"):
            if value.get("name") == "filterState":
                return parameters_of_state(juce_base64_decode(value.get("val")))
        raise SystemExit("the settings file holds no saved state")

    def client(self, name):
        return jack.Client(name, no_start_server=True, servername=self.server)

    def __exit__(self, *_):
        stop(self.app)
        stop(self.jackd)
        if self.home:
            shutil.rmtree(self.home, ignore_errors=True)
        return False
