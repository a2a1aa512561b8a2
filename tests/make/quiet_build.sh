#!/usr/bin/env bash
# `make run` builds before it starts the game. A second run, with nothing to
# rebuild, prints next to nothing: no sub-make's "Entering directory", no
# line per library, no "Configuring done"; what the compiler and CMake warn
# of, and errors, still show. `make build` is that step without the game.
# All of it in a copy of the sources, built in the copy's own build/, as a
# user types it there: nothing here writes to (or edits, as below) the tree
# the other tests read and build in.
#   quiet_build.sh SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/../install/lib.sh"
src=$1
need_tools make cmake c++ tar

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
copy=$tmp/trivola4
mkdir "$copy"
fresh_copy "$src" "$copy"

# make TARGET [VARIABLE=VALUE...] in the copy; its status, with everything
# it printed (standard output and error, in order) in $tmp/out.
in_copy() {
  local status=0
  (cd "$copy" && as_user make "$@" JOBS=4) >"$tmp/out" 2>&1 || status=$?
  return "$status"
}
failures=0
bad() {
  echo "FAIL: $1"
  sed 's/^/    | /' "$tmp/out"
  failures=$((failures + 1))
}
shows() { grep -qF -- "$1" "$tmp/out"; }

in_copy build || bad "the first make build failed"
in_copy build || bad "the second make build failed"
lines=$(grep -c '' "$tmp/out" || true)
[ "$lines" -le 2 ] && echo "ok: a second make build prints $lines line(s)" ||
  bad "a second make build prints $lines lines, more than 2"

# With no display (unset, as for a user over ssh) the game cannot start:
# make run then prints the program's messages and make's line about its
# status, nothing of its own (not the command it runs).
(cd "$copy" && as_user env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR \
  make run JOBS=4) >"$tmp/out" 2>&1 && bad "make run without a display succeeded"
if grep -v -e '^$' -e '^trivola4: ' -e "^BGI Error: Graphics not initialized (use 'initgraph')\$" \
  -e '^make: \*\*\* .*run.* Error 255$' "$tmp/out" >/dev/null; then
  bad "make run prints more than the program's messages and make's status line"
elif ! shows "BGI Error"; then
  bad "make run did not run the program"
else
  echo "ok: a second make run prints nothing before the program"
fi

# A setting CMake does not know: its warning still shows.
in_copy build CMAKE_FLAGS=-DTRIVOLA_NO_SUCH_SETTING=1 || bad "make build with an unknown setting failed"
shows TRIVOLA_NO_SUCH_SETTING && echo "ok: CMake's warnings show" || bad "CMake's warning about an unused setting is hidden"

# A warning, then an error, in one of the copy's sources.
source_file=$(find "$copy/game" -name '*.cpp' | LC_ALL=C sort | head -n 1)
[ -n "$source_file" ] || fail "no source in game/ to put a warning in"
cp "$source_file" "$tmp/original.cpp"
{ cat "$tmp/original.cpp"; echo '#warning "quiet build check"'; } >"$source_file"
in_copy build || bad "make build with a warning failed"
shows 'warning: #warning "quiet build check"' && echo "ok: the compiler's warnings show" ||
  bad "the compiler's warning is hidden"
{ cat "$tmp/original.cpp"; echo '#error "quiet build check"'; } >"$source_file"
in_copy build && bad "make build with an error in a source succeeded"
shows 'error: #error "quiet build check"' && echo "ok: the compiler's errors show" || bad "the compiler's error is hidden"

[ "$failures" = 0 ] || fail "$failures check(s) failed"
