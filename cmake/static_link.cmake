# TRIVOLA_STATIC_LINK: libpng and zlib from their static archives, with the
# C++ runtime linked in as well (see CMakeLists.txt). Where that cannot be
# done (another compiler, the sanitizers, no static archives) it is turned
# off here for this build, as a plain variable over the cached option, so
# that what the rest reads is what happens. The archives are found under
# cache names of their own, so that turning the option off again goes back
# to the shared libraries that find_package(PNG) found.
set(TRIVOLA_PNG_LIBRARIES PNG::PNG)
if(NOT (CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT APPLE AND NOT WIN32 AND NOT TRIVOLA_SANITIZE))
  set(TRIVOLA_STATIC_LINK OFF)
endif()
if(TRIVOLA_STATIC_LINK)
  find_library(TRIVOLA_PNG_ARCHIVE NAMES libpng16.a libpng.a)
  find_library(TRIVOLA_ZLIB_ARCHIVE NAMES libz.a)
  if(TRIVOLA_PNG_ARCHIVE AND TRIVOLA_ZLIB_ARCHIVE)
    set(TRIVOLA_PNG_LIBRARIES ${TRIVOLA_PNG_ARCHIVE} ${TRIVOLA_ZLIB_ARCHIVE})
  else()
    message(WARNING "TRIVOLA_STATIC_LINK: no static libpng or zlib found; linking the shared ones")
    set(TRIVOLA_STATIC_LINK OFF)
  endif()
endif()
