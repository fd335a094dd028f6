#!/usr/bin/env bash
# Cross-builds, as static MinGW-w64 libraries, what the Windows build needs and Debian packages for
# Linux only: libpng and libjpeg (Debian's JUCE reads images with the system's), soxr (the IR
# conversion's resampler) and utf8proc. The sources are Debian's own source packages, fetched
# through a private apt configuration, so the machine's apt sources stay as they are.
#   tools/windows-deps.sh DIR
# installs into DIR/prefix (with pkg-config files in DIR/prefix/lib/pkgconfig) and does nothing
# when DIR/prefix was built from the same versions by this same script and toolchain file.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="$(realpath -m "$1")"
prefix="$dir/prefix"
toolchain="$PWD/cmake/toolchains/mingw-w64-x86_64.cmake"

# Debian bookworm's versions, pinned so that a build can be repeated and the stamp knows what it holds.
sources=(libpng1.6=1.6.39-2+deb12u5 libjpeg-turbo=1:2.1.5-2 libsoxr=0.1.3-4 utf8proc=2.8.0-1)
stamp="$prefix/built-from"
expected="$(printf '%s\n' "${sources[@]}"; sha256sum "$0" "$toolchain" | cut -d' ' -f1)"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$expected" ]; then
  exit 0
fi
echo "Building for Windows: ${sources[*]}"

# deb-src entries for the machine's own Debian mirrors and suites (in either of apt's formats), in
# a configuration of our own.
apt="$dir/apt"
rm -rf "$apt/sources"
mkdir -p "$apt/sources" "$apt/lists/partial" "$apt/cache/archives/partial"
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > "$apt/sources/debian.sources"
fi
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^deb \(.*debian.*\)/deb-src \1/p' /etc/apt/sources.list > "$apt/sources/debian.list"
fi
apt_options=(-q -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt/sources"
  -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache")
apt-get "${apt_options[@]}" update > "$apt/update.log" || { cat "$apt/update.log"; exit 1; }

work="$dir/work"
rm -rf "$work" "$prefix"
mkdir -p "$work"
# A mirror drops a version once Debian replaces it: then the version it has now is built.
for source in "${sources[@]}"; do
  (cd "$work" && apt-get "${apt_options[@]}" source --download-only "$source" >> fetch.log 2>&1) \
    || (echo "$source is gone from the mirror: building its current version" \
      && cd "$work" && apt-get "${apt_options[@]}" source --download-only "${source%%=*}" >> fetch.log 2>&1) \
    || { cat "$work/fetch.log"; exit 1; }
done
for dsc in "$work"/*.dsc; do
  (cd "$work" && dpkg-source --no-check -x "$dsc" > /dev/null)
done

# Static libraries only, without their tests and programs.
build() {
  local source
  source="$(echo "$work/$1"-[0-9]*/)"
  shift
  cmake -S "$source" -B "$source/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -Wno-dev "$@" > "$source/configure.log" 2>&1 || { cat "$source/configure.log"; exit 1; }
  cmake --build "$source/build" -j "$(nproc)" > "$source/build.log" || { cat "$source/build.log"; exit 1; }
  cmake --install "$source/build" > /dev/null
}
build libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
# Without SIMD, which would need the nasm assembler: the program decodes few, small pictures.
build libjpeg-turbo -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
# JUCE reads JPEG with libjpeg's internals; Debian's libjpeg-dev installs their header as well.
cp "$work"/libjpeg-turbo-[0-9]*/jpegint.h "$prefix/include/"
# JUCE includes jpeglib.h in a namespace of its own after windows.h, and with MinGW expects
# "boolean" declared in that namespace, which jconfig.h skips once windows.h declared it. Both
# are unsigned char, so declaring it again is harmless.
sed -i '/^#ifndef __RPCNDR_H__/,/^#endif/{/^#ifndef __RPCNDR_H__/d;/^#endif/d}' "$prefix/include/jconfig.h"
build libsoxr -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF -DWITH_OPENMP=OFF -DWITH_LSR_BINDINGS=OFF
build utf8proc
# soxr writes no pkg-config file on Windows.
soxr_version="${sources[2]#*=}"
cat > "$prefix/lib/pkgconfig/soxr.pc" <<EOF
prefix=$prefix
Name: soxr
Description: High quality, one-dimensional sample-rate conversion library
Version: ${soxr_version%-*}
Libs: -L\${prefix}/lib -lsoxr
Cflags: -I\${prefix}/include
EOF
# utf8proc's pkg-config file is written for its DLL; the static library needs UTF8PROC_STATIC.
sed -i 's/-DUTF8PROC_EXPORTS/-DUTF8PROC_STATIC/' "$prefix/lib/pkgconfig/libutf8proc.pc"

rm -rf "$work"
echo "$expected" > "$stamp"
