#!/usr/bin/env bash
# Regenerates the reference screenshots: for each tests/golden/NAME.keys the
# program plays the keys headless with the clock fixed, and the screen it
# ends on becomes tests/golden/NAME.png. Run it (make golden) after an
# intended change to a screen, look at the pictures, then commit them.
set -euo pipefail
exe=${1:?usage: make-golden.sh TRIVOLA4 GOLDEN_DIR}
dir=${2:?usage: make-golden.sh TRIVOLA4 GOLDEN_DIR}
clock=1700000000   # kReferenceClock (tests/support/scripted_run.h), as the tests use
for keys in "$dir"/*.keys; do
  name=$(basename "$keys" .keys)
  "$exe" --headless --clock "$clock" --keys "$keys" --screenshot "$dir/$name.png"
  echo "wrote $dir/$name.png"
done
