# TRIVOLA_HARDEN: the program built as Debian builds its packages, with
# the hardening flags dpkg-buildflags gives (all of its hardening features:
# stack protector, fortified functions, format checks, read-only
# relocations with immediate binding, PIE). Where dpkg is absent, the same
# flags by hand, each one the compiler and linker take. The optimisation
# level and debug information stay those of the build type: dpkg's -O2 and
# -g are left out. `make install` and `make package` turn it on; the build
# that `make run`, `make test` and the benchmarks use stays as it is.
if(NOT TRIVOLA_HARDEN OR MSVC OR EMSCRIPTEN)
  return()
endif()

set(_compile "")
set(_link "")
find_program(TRIVOLA_DPKG_BUILDFLAGS dpkg-buildflags)
if(TRIVOLA_DPKG_BUILDFLAGS)
  # A package builder's own choice, when it made one, is kept.
  if(DEFINED ENV{DEB_BUILD_MAINT_OPTIONS})
    set(_options "$ENV{DEB_BUILD_MAINT_OPTIONS}")
  else()
    set(_options "hardening=+all")
  endif()
  foreach(_kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=${_options}" ${TRIVOLA_DPKG_BUILDFLAGS} --get ${_kind}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE _flags OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE _status)
    if(NOT _status EQUAL 0)
      message(FATAL_ERROR "TRIVOLA_HARDEN: dpkg-buildflags --get ${_kind} failed")
    endif()
    separate_arguments(_flags UNIX_COMMAND "${_flags}")
    list(FILTER _flags EXCLUDE REGEX "^-(g|O[0-9s]?)$")
    if(_kind STREQUAL LDFLAGS)
      list(APPEND _link ${_flags})
    else()
      list(APPEND _compile ${_flags})
    endif()
  endforeach()
else()
  include(CheckCXXCompilerFlag)
  include(CheckLinkerFlag)
  foreach(_flag -fstack-protector-strong -Wformat -Werror=format-security)
    string(MAKE_C_IDENTIFIER "TRIVOLA_HAS${_flag}" _var)
    check_cxx_compiler_flag(${_flag} ${_var})
    if(${_var})
      list(APPEND _compile ${_flag})
    endif()
  endforeach()
  # Fortified functions need the optimiser, as the Release build that
  # installs and packages has it.
  list(APPEND _compile -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
  foreach(_flag -Wl,-z,relro -Wl,-z,now)
    string(MAKE_C_IDENTIFIER "TRIVOLA_HAS${_flag}" _var)
    check_linker_flag(CXX ${_flag} ${_var})
    if(${_var})
      list(APPEND _link ${_flag})
    endif()
  endforeach()
endif()

# PIE, as dpkg's pie feature asks, where the compiler does not make it by
# default already.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()
add_compile_options(${_compile})
add_link_options(${_link})
message(STATUS "Hardened: ${_compile} ${_link}")
