#!/usr/bin/env bash
# Sets up the install tests: `make package` as a user runs it, in a build
# folder of the tests' own. The .deb it leaves there is what the package
# tests check; `make install` (install_tree.sh) then reuses the build.
# Every mode in the package must be the one the install rules set, whatever
# the umask of whoever builds it: the build and a first package are made
# under umask 077, a careful user's (that package is kept in umask-077/),
# and the package the other tests check under umask 000, the loosest.
#   make_package.sh SOURCE_DIR DIST_BUILD_DIR CMAKE_FLAGS
set -euo pipefail
. "$(dirname "$0")/lib.sh"
src=$1 dist=$2 flags=$3
need_tools make cmake cpack dpkg-shlibdeps gzip
rm -rf "$dist"/trivola4_*.deb "$dist/umask-077"
(umask 077 && user_make -C "$src" package DIST_BUILD="$dist" CMAKE_FLAGS="$flags")
mkdir -p "$dist/umask-077"
mv "$dist"/trivola4_*.deb "$dist/umask-077/"
(umask 000 && user_make -C "$src" package DIST_BUILD="$dist" CMAKE_FLAGS="$flags")
ls "$dist"/trivola4_*.deb "$dist"/umask-077/trivola4_*.deb
