#!/usr/bin/env bash
# Installs what building (and, with --test, testing) needs, through the
# system's package manager. Does nothing when everything is there.
set -euo pipefail

want_test=0
want_bench=0
for arg in "$@"; do
  case "$arg" in
    --test) want_test=1 ;;
    --bench) want_test=1; want_bench=1 ;;
    *) echo "install-deps: unknown argument $arg" >&2; exit 2 ;;
  esac
done

debian_build=(g++ make cmake pkg-config libsdl2-dev libpng-dev)
debian_test=(libgtest-dev xvfb xdotool libx11-dev libxfixes-dev valgrind)
debian_bench=(libbenchmark-dev libxtst-dev libxdamage-dev libxext-dev)
brew_build=(cmake pkg-config sdl2 libpng)
brew_test=(googletest)
brew_bench=(google-benchmark)

if command -v dpkg-query >/dev/null 2>&1 && command -v apt-get >/dev/null 2>&1; then
  pkgs=("${debian_build[@]}")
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
  libpng (development files)$( [ "$want_test" = 1 ] && echo ", and for the tests GoogleTest, Xvfb, xdotool and valgrind" )
MSG
  # Carry on: the build itself says what is still missing.
fi
