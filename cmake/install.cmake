# What `cmake --install` (and `make install`, `make package`) puts where:
# the program, its menu entry, icons, manual page, AppStream metainfo and
# documents, in the places GNUInstallDirs names. Packaging sources live in
# packaging/; what is made from them at build time, packaging/CMakeLists.txt
# makes.
if(EMSCRIPTEN)
  return()  # a page in a browser installs nothing
endif()
include(GNUInstallDirs)

set(_pkg ${PROJECT_SOURCE_DIR}/packaging)
set(_out ${PROJECT_BINARY_DIR}/packaging)

# Every mode set here, none left to the umask of whoever builds or
# installs: 0755 for folders and the program, 0644 for the other files
# (the .deb's own additions: packaging/debian_layout.cmake).
set(TRIVOLA_PROGRAM_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(TRIVOLA_FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${TRIVOLA_PROGRAM_PERMISSIONS})

# CMake makes the folders it installs into with mkdir(), which the umask
# still trims (under umask 077 they would be 0700, unreadable to others):
# the folders an install needs are made first, and each one that was not
# there gets its mode set (cmake/install_dirs.cmake). Folders that were
# there already, such as /usr/local/share, are left as they are.
set(_dirs ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_DATADIR}/applications ${CMAKE_INSTALL_DATADIR}/metainfo
    ${CMAKE_INSTALL_DOCDIR} ${CMAKE_INSTALL_MANDIR}/man6)
foreach(size IN LISTS TRIVOLA_ICON_SIZES)
  list(APPEND _dirs ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(CODE "set(TRIVOLA_INSTALL_DIRS \"${_dirs}\")")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/install_dirs.cmake)

install(TARGETS trivola4 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} PERMISSIONS ${TRIVOLA_PROGRAM_PERMISSIONS})

install(FILES ${_pkg}/${TRIVOLA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        PERMISSIONS ${TRIVOLA_FILE_PERMISSIONS})
install(FILES ${_pkg}/${TRIVOLA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        PERMISSIONS ${TRIVOLA_FILE_PERMISSIONS})
# The README installed is the player's; the repository's own is for
# developers, with build notes and pictures that are not installed.
install(FILES ${_pkg}/README.md ${PROJECT_SOURCE_DIR}/NOTICE ${_pkg}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR} PERMISSIONS ${TRIVOLA_FILE_PERMISSIONS})
install(FILES ${_out}/trivola4.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 PERMISSIONS ${TRIVOLA_FILE_PERMISSIONS})
foreach(size IN LISTS TRIVOLA_ICON_SIZES)
  install(FILES ${_out}/icons/${size}x${size}/${TRIVOLA_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          PERMISSIONS ${TRIVOLA_FILE_PERMISSIONS})
endforeach()
