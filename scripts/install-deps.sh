#!/usr/bin/env bash
# Installs what building (and, with --package, making the .deb; with --test,
# testing) needs, through the system's package manager. Does nothing when
# everything is there.
#   --web    the browser build: Emscripten, Node.js with npm, and the npm
#            packages of its build (shell/web/package-lock.json)
#   --test   also what the tests need, the browser build and Chromium among
#            them (the browser tests are part of the tests)
#   --bench  also what the benchmarks need
set -euo pipefail

want_test=0
want_bench=0
want_package=0
want_web=0
for arg in "$@"; do
  case "$arg" in
    --package) want_package=1 ;;
    --web) want_web=1 ;;
    --test) want_test=1; want_package=1; want_web=1 ;;
    --bench) want_test=1; want_package=1; want_bench=1; want_web=1 ;;
    *) echo "install-deps: unknown argument $arg" >&2; exit 2 ;;
  esac
done

debian_build=(g++ make cmake pkg-config libsdl2-dev libpng-dev)
debian_package=(dpkg-dev file)
debian_test=(libgtest-dev xvfb xdotool libx11-dev libxfixes-dev libxdamage-dev valgrind
  # full screen under a window manager: a small one, with no dependencies of its own
  evilwm
  # a window on a deep-colour display is drawn through OpenGL: Mesa's, in software
  libgl1-mesa-dri
  # the install tests: the tools that check what make install and make package make
  desktop-file-utils appstream lintian groff-base man-db binutils
  # hardening-check, for the hardening of the installed and packaged program
  devscripts
  # holds the program in a call while a test changes its folder
  strace)
debian_bench=(libbenchmark-dev libxtst-dev libxdamage-dev libxext-dev)
# Debian's Emscripten works offline: its system libraries come prebuilt.
debian_web=(emscripten)
debian_web_test=(chromium)
brew_build=(cmake pkg-config sdl2 libpng)
brew_test=(googletest)
brew_bench=(google-benchmark)
brew_web=(emscripten node)

if command -v dpkg-query >/dev/null 2>&1 && command -v apt-get >/dev/null 2>&1; then
  pkgs=("${debian_build[@]}")
  [ "$want_package" = 1 ] && pkgs+=("${debian_package[@]}")
  [ "$want_test" = 1 ] && pkgs+=("${debian_test[@]}")
  [ "$want_bench" = 1 ] && pkgs+=("${debian_bench[@]}")
  [ "$want_web" = 1 ] && pkgs+=("${debian_web[@]}")
  [ "$want_web" = 1 ] && [ "$want_test" = 1 ] && pkgs+=("${debian_web_test[@]}")
  missing=()
  for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  # Node.js may come from elsewhere than Debian (with its own npm): only a
  # missing command is installed.
  if [ "$want_web" = 1 ]; then
    command -v node >/dev/null 2>&1 || missing+=(nodejs)
    command -v npm >/dev/null 2>&1 || missing+=(npm)
  fi
  if [ ${#missing[@]} -gt 0 ]; then
    echo "install-deps: installing ${missing[*]}"
    sudo=()
    if [ "$(id -u)" != 0 ]; then
      command -v sudo >/dev/null 2>&1 || { echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
      sudo=(sudo)
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
  fi
elif [ "$(uname -s)" = Darwin ] && command -v brew >/dev/null 2>&1; then
  pkgs=("${brew_build[@]}")
  [ "$want_test" = 1 ] && pkgs+=("${brew_test[@]}")
  [ "$want_bench" = 1 ] && pkgs+=("${brew_bench[@]}")
  [ "$want_web" = 1 ] && pkgs+=("${brew_web[@]}")
  missing=()
  for p in "${pkgs[@]}"; do brew list --versions "$p" >/dev/null 2>&1 || missing+=("$p"); done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "install-deps: installing ${missing[*]}"
    brew install "${missing[@]}"
  fi
else
  cat >&2 <<MSG
install-deps: no apt-get or brew here; please install these yourself, then run make again:
  a C++20 compiler, CMake 3.20 or newer, pkg-config, SDL2 (development files),
  libpng (development files)$( [ "$want_test" = 1 ] && echo ", for the tests GoogleTest, Xvfb,
  xdotool, evilwm, the X11, XFixes and XDamage client libraries, valgrind and strace, and for the install tests
  dpkg-dev, file, desktop-file-utils, appstream, lintian, groff, man-db and hardening-check (devscripts)" )$( [ "$want_web" = 1 ] && echo ",
  for the browser build Emscripten and Node.js with npm, and for its tests Chromium" )
MSG
  # Carry on: the build itself says what is still missing.
fi

# npm packages at the versions a lock file pins, each where it is used: the
# web build's minifier (terser) in shell/web; for the browser tests,
# Playwright, which drives Chromium (npm ci downloads no browser), in
# tests/web. Each is installed again only when its lock file changed.
npm_ci() {
  local dir
  dir="$(cd "$(dirname "$0")/.." && pwd)/$1"
  if [ ! "$dir/node_modules/.package-lock.json" -nt "$dir/package-lock.json" ]; then
    echo "install-deps: npm ci in $1"
    (cd "$dir" && npm ci --no-audit --no-fund --no-update-notifier --loglevel=error)
  fi
}
# (Each step an if, never a bare `[ ... ] && step` that could be the
# script's last command: a false test there would end the script with
# status 1 after it did its work.)
if [ "$want_web" = 1 ] && command -v npm >/dev/null 2>&1; then
  npm_ci shell/web
  if [ "$want_test" = 1 ]; then npm_ci tests/web; fi
fi
exit 0
