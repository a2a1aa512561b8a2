# Run by `cmake --install` (and CPack's staging) before the files are
# copied: makes every folder in TRIVOLA_INSTALL_DIRS (relative to the
# prefix, as the install rules name them) and gives each folder it had to
# make, the prefix's and DESTDIR's own among them, the mode 0755 whatever
# the umask. A folder that was there before keeps its mode: it is not this
# install's.
foreach(dir IN LISTS TRIVOLA_INSTALL_DIRS)
  if(IS_ABSOLUTE "${dir}")
    set(path "$ENV{DESTDIR}${dir}")
  else()
    set(path "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${dir}")
  endif()
  set(missing)
  while(NOT EXISTS "${path}")
    list(PREPEND missing "${path}")
    get_filename_component(parent "${path}" DIRECTORY)
    if(parent STREQUAL path)
      break()
    endif()
    set(path "${parent}")
  endwhile()
  foreach(folder IN LISTS missing)
    file(MAKE_DIRECTORY "${folder}")
    file(CHMOD "${folder}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
         WORLD_READ WORLD_EXECUTE)
  endforeach()
endforeach()
