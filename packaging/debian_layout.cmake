# CPack runs this on the staged files of the .deb, before packing them:
# what Debian's policy asks of a package beyond the install rules, which
# stay those of any other install.
#   - A game's program lives in /usr/games (policy 11.11).
#   - The package's documents include its changelog, compressed.
# What is made here gets its mode here, as the install rules set theirs:
# the umask of whoever builds the package has no say. So does every folder
# of the staged tree, which is all the package's own: CPack makes the
# prefix's folder (usr/) itself, before the install rules run, with
# mkdir() and so under the umask (0700 under umask 077).
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")

file(MAKE_DIRECTORY "${root}/games")
file(CHMOD "${root}/games" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(RENAME "${root}/bin/trivola4" "${root}/games/trivola4")
file(GLOB left "${root}/bin/*")
if(NOT left)
  file(REMOVE_RECURSE "${root}/bin")
endif()

execute_process(
  COMMAND "${CPACK_TRIVOLA_GZIP}" -9 -n -c "${CPACK_TRIVOLA_SOURCE_DIR}/packaging/changelog"
  OUTPUT_FILE "${root}/share/doc/trivola4/changelog.gz"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "could not compress packaging/changelog")
endif()
file(CHMOD "${root}/share/doc/trivola4/changelog.gz" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

file(CHMOD "${root}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
