#!/usr/bin/env bash
# Builds the Windows pair (tools/build-windows.sh) and runs its tests under 64-bit Wine, with a
# Wine prefix and an Xvfb display of this run's own.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/tools/build-windows.sh"

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/zelto-wine-XXXXXX")
trap 'rm -rf "$WINEPREFIX"' EXIT
# No Mono or Gecko prompts while the prefix is made; nothing here needs them.
export WINEPREFIX WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

cd "$root/build-windows"
"$root/tools/with-display.sh" bash -c '
  status=0
  wineboot --init && wineserver --wait
  ctest --output-on-failure --timeout 600 -j "$1" || status=$?
  wineserver --kill || true
  exit $status' _ "$(nproc)"
