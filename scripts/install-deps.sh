#!/usr/bin/env bash
# Installs what building (and, with --package, making the .deb; with --test,
# testing) needs, through the system's package manager. Does nothing when
# everything is there.
set -euo pipefail

want_test=0
want_bench=0
want_package=0
for arg in "$@"; do
  case "$arg" in
    --package) want_package=1 ;;
    --test) want_test=1; want_package=1 ;;
    --bench) want_test=1; want_package=1; want_bench=1 ;;
    *) echo "install-deps: unknown argument $arg" >&2; exit 2 ;;
  esac
done

debian_build=(g++ make cmake pkg-config libsdl2-dev libpng-dev)
debian_package=(dpkg-dev file)
debian_test=(libgtest-dev xvfb xdotool libx11-dev libxfixes-dev valgrind
  # the install tests: the tools that check what make install and make package make
  desktop-file-utils appstream lintian groff-base man-db binutils)
debian_bench=(libbenchmark-dev libxtst-dev libxdamage-dev libxext-dev)
brew_build=(cmake pkg-config sdl2 libpng)
brew_test=(googletest)
brew_bench=(google-benchmark)

if command -v dpkg-query >/dev/null 2>&1 && command -v apt-get >/dev/null 2>&1; then
  pkgs=("${debian_build[@]}")
  [ "$want_package" = 1 ] && pkgs+=("${debian_package[@]}")
  [ "$want_test" = 1 ] && pkgs+=("${debian_test[@]}")
  [ "$want_bench" = 1 ] && pkgs+=("${debian_bench[@]}")
  missing=()
  for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && exit 0
  echo "install-deps: installing ${missing[*]}"
  sudo=()
  if [ "$(id -u)" != 0 ]; then
    command -v sudo >/dev/null 2>&1 || { echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
elif [ "$(uname -s)" = Darwin ] && command -v brew >/dev/null 2>&1; then
  pkgs=("${brew_build[@]}")
  [ "$want_test" = 1 ] && pkgs+=("${brew_test[@]}")
  [ "$want_bench" = 1 ] && pkgs+=("${brew_bench[@]}")
  missing=()
  for p in "${pkgs[@]}"; do brew list --versions "$p" >/dev/null 2>&1 || missing+=("$p"); done
  [ ${#missing[@]} -eq 0 ] && exit 0
  echo "install-deps: installing ${missing[*]}"
  brew install "${missing[@]}"
else
  cat >&2 <<MSG
install-deps: no apt-get or brew here; please install these yourself, then run make again:
  a C++20 compiler, CMake 3.20 or newer, pkg-config, SDL2 (development files),
  libpng (development files)$( [ "$want_test" = 1 ] && echo ", for the tests GoogleTest, Xvfb,
  xdotool and valgrind, and for the install tests dpkg-dev, file, desktop-file-utils, appstream,
  lintian, groff and man-db" )
MSG
  # Carry on: the build itself says what is still missing.
fi
