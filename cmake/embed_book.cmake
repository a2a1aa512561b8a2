# Builds level 3's opening book (game/book/level3.book, made by make_book)
# into the desktop program as a byte array, so that it reads no file at run
# time. The browser fetches the same file instead, when it is first needed.
include(${CMAKE_CURRENT_LIST_DIR}/bytes_as_c_array.cmake)
set(TRIVOLA_BOOK_FILE ${CMAKE_CURRENT_SOURCE_DIR}/game/book/level3.book)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TRIVOLA_BOOK_FILE})
trivola_bytes_as_c_array(${TRIVOLA_BOOK_FILE} _bytes)
set(_out "// Generated from game/book/level3.book at configure time; do not edit.\n")
string(APPEND _out "#include \"game/book.h\"\n\nnamespace trivola {\n\nnamespace {\n")
# In a section of its own, which the linker places after the read-only data
# the program reads from start-up on: the kernel maps the pages around each
# page of a file that is read, and the book's would come with theirs.
string(APPEND _out "#if defined(__ELF__)\n__attribute__((section(\"trivola_book\")))\n#endif\n")
string(APPEND _out "const unsigned char kBook[] = {\n${_bytes}};\n}  // namespace\n\n")
string(APPEND _out "bool load_book_bytes(std::span<const unsigned char>& bytes) {\n  bytes = kBook;\n  return true;\n}\n\n}  // namespace trivola\n")
set(_generated ${CMAKE_CURRENT_BINARY_DIR}/generated/book_data.cpp)
trivola_write_generated(${_generated} "${_out}")
set(TRIVOLA_BOOK_SOURCES ${_generated})
