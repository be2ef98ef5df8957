#!/usr/bin/env bash
# Installs what building, running and testing Zelto needs, from Debian's archive only.
# Safe to rerun: packages already present are skipped.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  juce-modules-source
  libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
  libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libxcomposite-dev
  libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev libexpat1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth xdotool x11-apps x11-utils imagemagick jackd2
  python3-pil python3-numpy python3-jack-client fonttools
)
# Only regenerating the fonts (tools/make_fonts.py) needs npm; only profiling the editor
# (tools/measure_editor_cpu.py --profile) needs perf; only the Windows cross build
# (tools/build-windows.sh) needs MinGW-w64, dpkg-source, nasm and Wine.
for option in "$@"; do
  case $option in
    --artwork) packages+=(npm) ;;
    --profile) packages+=(linux-perf) ;;
    --windows)
      packages+=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
                 libz-mingw-w64-dev googletest dpkg-dev nasm wine wine64)
      ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
