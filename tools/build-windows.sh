#!/usr/bin/env bash
# Cross-builds the Windows x86-64 pair with Debian's MinGW-w64 into build-windows/, next to the
# Linux build/: Zelto.vst3 (Contents/x86_64-win/Zelto.vst3), Zelto.exe and the Windows tests.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out="$root/build-windows"
bash "$root/tools/install-deps.sh" --windows
bash "$root/tools/build-mingw-libs.sh" "$out/deps"
cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DZELTO_MINGW_PREFIX="$out/deps/prefix" \
  -DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$root/tools/wine-run.sh" \
  -DZELTO_BUILD_BENCHMARKS=OFF
cmake --build "$out" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
echo "Windows deliverables: $out/plugin/Zelto_artefacts/Release/VST3/Zelto.vst3 and .../Standalone/Zelto.exe"
