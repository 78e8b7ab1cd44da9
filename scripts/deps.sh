#!/usr/bin/env bash
# Installs the Debian packages that are missing for what the caller is about to do:
#
#   scripts/deps.sh                 building and playing the desktop game (scripts/play)
#   scripts/deps.sh --tests         that, and everything the test suites and benchmarks use
#   scripts/deps.sh [--tests] PKG…  and the packages a platform's build script names
set -euo pipefail

# The game: a compiler, CMake, GLUT, GL and GLU, X11, SDL2 for the pads (its headers to build;
# the game loads the library, which comes with them, itself), and Mesa's drivers to draw with.
packages=(build-essential cmake freeglut3-dev libglu1-mesa-dev libgl1-mesa-dri libx11-dev libsdl2-dev)
if [ "${1:-}" = --tests ]; then
  shift
  # The suites: a virtual display and X tools, GoogleTest and Google Benchmark, the pinned
  # clock, the package checks, the page's build and its three browser engines (Chromium, Firefox
  # ESR, and WebKitGTK through its WebDriver), Valgrind for the benchmarks, clang for the
  # readers' fuzz target, zlib for the link tests' inflater.
  packages+=(libxtst-dev libgtest-dev libbenchmark-dev xvfb xauth x11-xserver-utils xdotool
    imagemagick faketime desktop-file-utils appstream libglib2.0-bin groff man-db dpkg-dev
    binutils valgrind librsvg2-bin lintian python3 xfonts-75dpi pcf2bdf emscripten node-terser chromium
    firefox-esr webkit2gtk-driver
    fonts-dejavu-core fonts-liberation clang libclang-rt-14-dev zlib1g-dev)
  # The board: Boost (Beast and Asio, its HTTP), SQLite, PostgreSQL's client (and its server,
  # which the board's suite starts in a folder of its own), OpenSSL's digests and zlib for the
  # stored games, ICU to compare players' names; nginx, openssl and curl put it behind TLS in its suite; cpp-httplib is the load
  # benchmark's client; pg_auto_failover keeps the highly available pair its failover test runs
  # the boards on.
  packages+=(libboost1.74-dev libsqlite3-dev libpq-dev postgresql libssl-dev zlib1g-dev libicu-dev pkg-config nginx-light
    openssl curl libcpp-httplib-dev postgresql-15-auto-failover pg-auto-failover-cli)
  # npm drives the browser in the web tests; a node that brings its own npm needs no other.
  command -v npm >/dev/null || packages+=(npm)
fi
packages+=("$@")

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
