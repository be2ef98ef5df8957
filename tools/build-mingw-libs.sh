#!/usr/bin/env bash
# Builds static MinGW-w64 libpng, libjpeg-turbo and expat from Debian's own source packages
# (apt-get source, checked against the archive's signed indices) into DIR/prefix, taking the
# newest source version that apt offers. A library is rebuilt when its version, this script, the
# toolchain file or the tools change; it reaches the prefix only once its build has succeeded.
# Usage: build-mingw-libs.sh DIR
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=$(mkdir -p "$1" && cd "$1" && pwd)
prefix="$dir/prefix"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

apt_retrying() {
  for attempt in $(seq 1 30); do
    "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=60 "$@" && return 0
    echo "apt-get $1 failed (attempt $attempt), retrying" >&2
    sleep 10
  done
  return 1
}

# Source indices for the same archive, suites and keys as the binary ones.
ensure_deb_src() {
  apt-get indextargets --format '$(IDENTIFIER)' | grep -qx Sources && return 0
  local list=/etc/apt/sources.list.d/zelto-deb-src.sources
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed '/^#/d; s/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      "${as_root[@]}" tee "$list" >/dev/null
  else
    list=/etc/apt/sources.list.d/zelto-deb-src.list
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | "${as_root[@]}" tee "$list" >/dev/null
  fi
  echo "Added Debian's source indices in $list"
  apt_retrying update -qq
}

# Every source version of PACKAGE that apt offers, newest first (security updates included).
source_versions_newest_first() {
  apt-cache showsrc --only-source "$1" | sed -n 's/^Version: //p' | sort -u | {
    sorted=()
    while read -r v; do
      i=0
      while [ $i -lt ${#sorted[@]} ] && dpkg --compare-versions "${sorted[$i]}" ge "$v"; do i=$((i + 1)); done
      sorted=("${sorted[@]:0:$i}" "$v" "${sorted[@]:$i}")
    done
    printf '%s\n' "${sorted[@]}"
  }
}

# Fetches and unpacks PACKAGE=VERSION into DIR/src/PACKAGE/; fails if the archive does not serve it.
fetch_source() {
  local package=$1 version=$2 work="$dir/src/$1"
  rm -rf "$work" && mkdir -p "$work"
  (cd "$work" && apt-get source -qq --only-source "$package=$version" >"$work.log" 2>&1)
}

# What a build depends on besides the source version: this script, the toolchain file and the
# tools it runs. Any change rebuilds every library.
build_key() {
  {
    cat "${BASH_SOURCE[0]}" "$toolchain"
    x86_64-w64-mingw32-gcc-posix --version | head -n 1
    x86_64-w64-mingw32-g++-posix --version | head -n 1
    x86_64-w64-mingw32-ld --version | head -n 1
    nasm -v
    cmake --version | head -n 1
  } | sha256sum | cut -d ' ' -f 1
}

# Configures, builds and installs one library into the staging root $staged (under DESTDIR, so
# paths written into its files name the real prefix).
cmake_build() {
  local source=$1 build=$2
  shift 2
  rm -rf "$build"
  cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DZELTO_MINGW_PREFIX="$prefix" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR="$prefix/lib" "$@" >"$build.log" 2>&1 ||
    { tail -n 40 "$build.log"; return 1; }
  cmake --build "$build" --parallel "$jobs" >>"$build.log" 2>&1 &&
    DESTDIR="$staged" cmake --install "$build" >>"$build.log" 2>&1 ||
    { tail -n 40 "$build.log"; return 1; }
}

# Replaces PACKAGE's files in the prefix with the staged ones: the files of its previous build
# (listed in its manifest) go first, so nothing of an older version stays behind.
install_staged() {
  local package=$1 manifest="$prefix/.files-$1"
  if [ -f "$manifest" ]; then
    while IFS= read -r file; do rm -f "$prefix/$file"; done <"$manifest"
  fi
  (cd "$staged$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$manifest.new"
  cp -a "$staged$prefix/." "$prefix/"
  mv "$manifest.new" "$manifest"
}

build_libpng() {
  cmake_build "$1" "$dir/build/libpng" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DPNG_FRAMEWORK=OFF -DSKIP_INSTALL_PROGRAMS=ON
}

build_libjpeg_turbo() {
  cmake_build "$1" "$dir/build/libjpeg-turbo" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
    -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm
  # JUCE compiles the decoder glue with JPEG_INTERNALS, which reaches for the private header.
  install -m 644 "$1/jpegint.h" "$staged$prefix/include/"
  # JUCE includes jpeglib.h inside its own namespace after <windows.h> and names that namespace's
  # boolean; the Windows jconfig.h skips its typedef once rpcndr.h has declared the same type.
  sed -i '/^#ifndef __RPCNDR_H__/{N;N;s/^#ifndef __RPCNDR_H__[^\n]*\n\(typedef unsigned char boolean;\)\n#endif/\1/}' \
    "$staged$prefix/include/jconfig.h"
  grep -qx 'typedef unsigned char boolean;' "$staged$prefix/include/jconfig.h"
}

build_expat() {
  # Debian builds expat with autotools, which defines XML_DTD as 1, and its security patches test
  # "XML_DTD == 1"; upstream's CMake template defines it empty.
  sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' "$1/expat/expat_config.h.cmake"
  cmake_build "$1/expat" "$dir/build/expat" -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF \
    -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF \
    -DEXPAT_BUILD_FUZZERS=OFF -DEXPAT_BUILD_PKGCONFIG=ON
}

ensure_deb_src
mkdir -p "$prefix" "$dir/build"
key=$(build_key)
used=()
for package in libpng1.6 libjpeg-turbo expat; do
  mapfile -t versions < <(source_versions_newest_first "$package")
  [ ${#versions[@]} -gt 0 ] || { echo "apt offers no source for $package" >&2; exit 1; }
  stamp="$prefix/.built-$package"
  built=$(cat "$stamp" 2>/dev/null || true)
  chosen=""
  for version in "${versions[@]}"; do
    if [ "$version $key" = "$built" ]; then chosen=$version; break; fi
    if fetch_source "$package" "$version"; then
      echo "Building $package $version for MinGW-w64 from Debian's source package"
      source=$(find "$dir/src/$package" -mindepth 1 -maxdepth 1 -type d | head -n 1)
      staged="$dir/stage/$package"
      rm -rf "$staged"
      case $package in
        libpng1.6) build_libpng "$source" ;;
        libjpeg-turbo) build_libjpeg_turbo "$source" ;;
        expat) build_expat "$source" ;;
      esac
      # The stamp goes first: an install cut short leaves no stamp, so the next run rebuilds.
      rm -f "$stamp"
      install_staged "$package"
      rm -rf "$staged"
      echo "$version $key" >"$stamp"
      chosen=$version
      break
    fi
    echo "WARNING: apt lists $package $version, but the archive did not serve its source" \
      "($(grep -m 1 -o '[45][0-9][0-9]  *[A-Z][A-Za-z ]*[a-z]' "$dir/src/$package.log" || echo "see $dir/src/$package.log"));" \
      "trying the next older version" >&2
  done
  [ -n "$chosen" ] || { echo "no source version of $package could be fetched" >&2; exit 1; }
  [ "$chosen" = "${versions[0]}" ] || chosen="$chosen (newest listed: ${versions[0]}, not served)"
  used+=("$package $chosen")
done
printf 'MinGW-w64 libraries from Debian sources: %s\n' "$(IFS=';'; echo "${used[*]}" | sed 's/;/; /g')"
