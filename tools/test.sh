#!/usr/bin/env bash
# Sets everything up, builds, and runs the whole test suite (display tests under Xvfb), then the
# Windows build and its tests under Wine.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/tools/build.sh"
cd "$root/build"
"$root/tools/with-display.sh" ctest --output-on-failure --timeout 600 -j "$(nproc)"
bash "$root/tools/fuzz.sh"
bash "$root/tools/test-windows.sh"
