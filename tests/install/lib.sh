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
