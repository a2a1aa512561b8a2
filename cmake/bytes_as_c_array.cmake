# trivola_bytes_as_c_array(FILE VAR): FILE's bytes as the inside of a C
# array initialiser ("0x4a,0x0d,...", 24 to a line), in VAR; for the data
# built into the program (the stroke fonts, level 3's book).
function(trivola_bytes_as_c_array file var)
  file(READ ${file} _hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
  string(REGEX REPLACE "((0x..,){24})" "\\1\n" _bytes "${_bytes}")
  set(${var} "${_bytes}" PARENT_SCOPE)
endfunction()

# trivola_write_generated(FILE TEXT): writes TEXT to FILE, rewriting it only
# when it changed, so that nothing rebuilds needlessly.
function(trivola_write_generated file text)
  file(WRITE ${file}.tmp "${text}")
  configure_file(${file}.tmp ${file} COPYONLY)
endfunction()
