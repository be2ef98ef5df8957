#!/usr/bin/env bash
# Runs a command on a private Xvfb display. JUCE's X11 windows name the window-manager atoms
# (WM_PROTOCOLS and friends) that a desktop session always has; a bare Xvfb has none, and a
# window naming a missing atom ends the process. So intern them first, on a server that keeps
# them (-noreset). ZELTO_SCREEN overrides the screen size (WxHxDepth).
set -euo pipefail

display_number=$(( 90 + RANDOM % 400 ))
while [ -e "/tmp/.X${display_number}-lock" ]; do display_number=$(( display_number + 1 )); done
export DISPLAY=":${display_number}"

Xvfb "$DISPLAY" -screen 0 "${ZELTO_SCREEN:-1920x1080x24}" -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true' EXIT

for _ in $(seq 1 100); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done

for atom in WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW WM_CHANGE_STATE WM_STATE _NET_WM_PING \
            _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_NORMAL _NET_WM_STATE _NET_WM_STATE_HIDDEN; do
  xprop -root -f "$atom" 8s -set "$atom" 1 && xprop -root -remove "$atom"
done

"$@"
