#!/usr/bin/env bash
# Sets up the install tests: `make package` as a user runs it, in a build
# folder of the tests' own. The .deb it leaves there is what the package
# tests check; `make install` (install_tree.sh) then reuses the build.
# Built under umask 000, the loosest a user may have: every mode in the
# package must still be the one the install rules set.
#   make_package.sh SOURCE_DIR DIST_BUILD_DIR CMAKE_FLAGS
set -euo pipefail
. "$(dirname "$0")/lib.sh"
src=$1 dist=$2 flags=$3
need_tools make cmake cpack dpkg-shlibdeps gzip
rm -f "$dist"/trivola4_*.deb
umask 000
user_make -C "$src" package DIST_BUILD="$dist" CMAKE_FLAGS="$flags"
ls "$dist"/trivola4_*.deb
