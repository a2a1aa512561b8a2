# What `cmake --install` (and `make install`, `make package`) puts where:
# the program, its menu entry, icons, manual page, AppStream metainfo and
# documents, in the places GNUInstallDirs names. Packaging sources live in
# packaging/.
if(EMSCRIPTEN)
  return()  # a page in a browser installs nothing
endif()
include(GNUInstallDirs)

set(TRIVOLA_APP_ID org.example.trivola4)
set(TRIVOLA_ICON_SIZES 16 32 48 64 128 256)
set(_pkg ${PROJECT_SOURCE_DIR}/packaging)
set(_out ${PROJECT_BINARY_DIR}/packaging)

install(TARGETS trivola4 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${_pkg}/${TRIVOLA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_pkg}/${TRIVOLA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The README installed is the player's; the repository's own is for
# developers, with build notes and pictures that are not installed.
install(FILES ${_pkg}/README.md ${PROJECT_SOURCE_DIR}/NOTICE ${_pkg}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The manual page carries the version from project(VERSION), like
# --version, and is installed compressed, as man reads it and Debian wants.
find_program(TRIVOLA_GZIP gzip REQUIRED)
configure_file(${_pkg}/trivola4.6.in ${_out}/trivola4.6 @ONLY)
add_custom_command(
  OUTPUT ${_out}/trivola4.6.gz
  COMMAND ${TRIVOLA_GZIP} -9 -n -c ${_out}/trivola4.6 > ${_out}/trivola4.6.gz
  DEPENDS ${_out}/trivola4.6
  COMMENT "Compressing the manual page")
install(FILES ${_out}/trivola4.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The icons are drawn at build time by the platform's own shapes, as the
# window's icon is.
add_executable(trivola_make_icon ${_pkg}/icon/make_icon.cpp)
target_link_libraries(trivola_make_icon PRIVATE trivola_png)
set(_icons)
foreach(size IN LISTS TRIVOLA_ICON_SIZES)
  set(_icon ${_out}/icons/${size}x${size}/${TRIVOLA_APP_ID}.png)
  add_custom_command(
    OUTPUT ${_icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_out}/icons/${size}x${size}
    COMMAND trivola_make_icon ${size} ${_icon}
    DEPENDS trivola_make_icon
    COMMENT "Drawing the ${size}x${size} icon")
  install(FILES ${_icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  list(APPEND _icons ${_icon})
endforeach()
add_custom_target(trivola_install_files ALL DEPENDS ${_icons} ${_out}/trivola4.6.gz)
