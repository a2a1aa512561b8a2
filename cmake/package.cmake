# `make package`: a Debian package built by CPack from the install rules in
# cmake/install.cmake. Its Depends line is worked out from the program
# itself (dpkg-shlibdeps), so it names whatever the binary links, and
# nothing else.
if(EMSCRIPTEN)
  return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trivola4)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "trivola4 developers")
set(CPACK_PACKAGE_CONTACT "trivola4 developers <trivola4@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The same on every machine, whatever the umask: the install rules set
# every mode (cmake/install.cmake), the folders CPack makes are 0755, and
# what packaging/debian_layout.cmake adds it sets itself.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${TRIVOLA_PROGRAM_PERMISSIONS})

set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "four in a row against the computer, as a 1990s PC game")
# CPack puts the summary above this as the description's first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "TRIVOLA 4 is four in a row against the computer, rebuilt from a 1990s
PC game: a board of 6 rows and 7 columns on a 640x480 screen in 16
colours, Spanish screens, and the function keys.
.
You drop white pieces with F1 to F7 and give up with F8. The computer
answers every move with a blue piece, chosen by a fixed order of
priorities: block your four, complete its own four, block your three, make
its own three, else a random column.
.
Beyond the original, and only when chosen (with none chosen the game is
exactly the original): two players at one keyboard (--players 2), a
stronger computer (--level 2 or 3; level 3 plays perfectly wherever its
search reaches the end of the game), and a hint and undo (--assist: H
shows where level 3 would play, U or Backspace takes a move back). The
menu entry offers each of them as an action.
.
The program can also play from a key script without a window and write
the final screen as a PNG picture, for tests and screenshots.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

# /usr/games and a changelog, in the package only: packaging/debian_layout.cmake.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/debian_layout.cmake)
set(CPACK_TRIVOLA_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_TRIVOLA_GZIP ${TRIVOLA_GZIP})

include(CPack)
