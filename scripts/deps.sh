#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing need, when any is missing;
# a platform's build script names its own packages as arguments.
set -euo pipefail

packages=(build-essential cmake freeglut3-dev libglu1-mesa-dev libgl1-mesa-dri libx11-dev
  libxtst-dev libgtest-dev libbenchmark-dev xvfb xauth x11-xserver-utils xdotool imagemagick faketime
  desktop-file-utils appstream libglib2.0-bin groff man-db dpkg-dev binutils valgrind
  librsvg2-bin lintian python3 xfonts-75dpi pcf2bdf emscripten chromium fonts-dejavu-core
  fonts-liberation clang libclang-rt-14-dev zlib1g-dev "$@")
# npm drives the browser in the web tests; a node that brings its own npm needs no other.
command -v npm >/dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
