# Shared by the install tests (sourced, not run).
#
# A test that cannot run here (no root, a tool missing) skips with status
# 77, which CTest reports as skipped; in CI (CI=true) there is nothing to
# skip, so it fails instead.

skip() {
  if [ "${CI:-}" = true ]; then
    echo "FAIL (would skip outside CI): $*" >&2
    exit 1
  fi
  echo "SKIP: $*"
  exit 77
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (scripts/install-deps.sh --test installs it)"
  done
}

# Runs the project's Makefile as a user would. These tests run under `make
# test`, whose settings (jobserver, BUILD, CMAKE_FLAGS given on its command
# line) reach here through the environment and must not steer this run.
user_make() { as_user make --no-print-directory "$@"; }
# The same environment, for a command of the caller's.
as_user() {
  env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL -u BUILD -u CMAKE_FLAGS -u DESTDIR -u PREFIX -u DIST_BUILD "$@"
}

# A fresh copy of the sources in DEST (a folder that exists), as a new
# clone would have them, but as they are, committed or not: no build folder
# (any folder CMake configured), no Git data, no Node modules.
#   fresh_copy SOURCE_DIR DEST
fresh_copy() {
  tar -C "$1" --exclude-tag-all=CMakeCache.txt --exclude=./.git --exclude=node_modules -cf - . | tar -C "$2" -xf -
}

# The game's application id (what its menu entry, metainfo and icons are
# named after) and the sizes its icons are installed at.
app_id=org.example.trivola4
icon_sizes="16 32 48 64 128 256"

# Every file and folder the game installs, one "MODE PATH" line each, sorted:
# 755 for folders and the program, 644 for the rest, whatever the umask of
# whoever built and installed it. PROGRAM_DIR is where the program goes
# (usr/bin, or usr/games in the package); EXTRA names files only some
# installs have (the package's changelog).
#   expected_modes PROGRAM_DIR [EXTRA...]
expected_modes() {
  local files
  files=$(game_files "$@")
  {
    printf '%s\n' "$files"
    # ... and every folder above a file.
    printf '%s\n' "$files" | while read -r _ path; do
      while [ "${path%/*}" != "$path" ]; do
        path=${path%/*}
        echo "755 $path"
      done
    done
  } | LC_ALL=C sort -u -k2
}

game_files() {
  local bindir=$1 s path
  shift
  echo "755 $bindir/trivola4"
  for path in usr/share/applications/$app_id.desktop usr/share/metainfo/$app_id.metainfo.xml \
    usr/share/doc/trivola4/NOTICE usr/share/doc/trivola4/README.md usr/share/doc/trivola4/copyright \
    usr/share/man/man6/trivola4.6.gz "$@"; do
    echo "644 $path"
  done
  for s in $icon_sizes; do echo "644 usr/share/icons/hicolor/${s}x$s/apps/$app_id.png"; done
}

# Debian's hardening-check on PROGRAM: PIE, stack protector, fortified
# functions, read-only relocations, immediate binding. Control-flow
# protection is not asked of it: Debian 12's dpkg-buildflags does not turn
# it on, and its C start files carry no CET marking, so no program linked
# there can have it.
#   check_hardening PROGRAM  (prints hardening-check's report; fails as it does)
check_hardening() {
  hardening-check --nocfprotection "$1"
}
