#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build, run and test Cabvault; with "package" also
# what the Debian package's check needs, with "windows" what the Windows build and its run under
# Wine need.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config git python3 clang-format help2man
  juce-modules-source libcurl4-openssl-dev zlib1g-dev
  libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev
  libxcursor-dev libxcomposite-dev libxext-dev libpng-dev libjpeg-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsoxr-dev libutf8proc-dev
  xvfb xauth libxtst6 fonts-dejavu-core fonts-noto-cjk fonts-ipafont-gothic
  openssl curl ca-certificates
)
for extra in "$@"; do
  case "$extra" in
    package) packages+=(dpkg-dev lintian debootstrap xdotool) ;;
    windows) packages+=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest wine64 dpkg-dev xdotool imagemagick nsis) ;;
    *) echo "setup.sh: unknown part \"$extra\" (package, windows)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
