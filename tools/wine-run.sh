#!/usr/bin/env bash
# Runs a Windows program under 64-bit Wine: CTest's emulator for the Windows build.
export WINEDEBUG=${WINEDEBUG:--all}
exec wine "$@"
