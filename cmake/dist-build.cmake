# Initial cache of the build that `make install` and `make package` make
# (cmake -C cmake/dist-build.cmake): an optimised program that links the
# system's shared SDL2, libpng, zlib and C++ runtime, as distributions
# require, and no tests.
set(CMAKE_BUILD_TYPE Release CACHE STRING "")
set(TRIVOLA_STATIC_LINK OFF CACHE BOOL "")
set(TRIVOLA_TESTS OFF CACHE BOOL "")
