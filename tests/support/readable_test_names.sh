#!/usr/bin/env bash
# Every case of a parameterised GoogleTest has a name that says which case
# it is: a name generator gives it, from the case's name or text. Without
# one, a case is only its place in the list (/0, /1, ...), and its bytes
# are what a reader would have to go by. And CTest's list of the tests
# (ctest -N) shows the names as they are, never the printed parameter.
#   readable_test_names.sh BUILD_DIR TEST_PROGRAM...
set -euo pipefail
build=$1
shift
printed=$(ctest --test-dir "$build" -N | grep -e 'GetParam' -e 'byte object <' || true)
if [ -n "$printed" ]; then
  echo "FAIL: ctest -N shows printed parameters in test names:"
  printf '%s\n' "$printed" | head -n 5 | sed 's/^/    /'
  exit 1
fi
echo "ok: ctest -N shows no printed parameter"
unnamed=$(for exe in "$@"; do
  "$exe" --gtest_list_tests | awk -v exe="${exe##*/}" '
    /^[^ ]/ { suite = $1 }
    /# GetParam\(\)/ { last = $1; sub(/.*\//, "", last); if (last ~ /^[0-9]+$/) print exe ": " suite $1 }'
done)
if [ -n "$unnamed" ]; then
  echo "FAIL: parameterised cases with no name of their own (a name generator in INSTANTIATE_TEST_SUITE_P gives one):"
  printf '%s\n' "$unnamed" | sed 's/^/    /'
  exit 1
fi
echo "ok: every parameterised case of $* has a name of its own"
