# Builds the stroke-font data into the program, so that it reads no files
# at run time. Each .jhf file in platform/drawing/fonts becomes a byte array.
include(${CMAKE_CURRENT_LIST_DIR}/bytes_as_c_array.cmake)
set(TRIVOLA_FONT_DIR ${CMAKE_CURRENT_SOURCE_DIR}/platform/drawing/fonts)
file(GLOB TRIVOLA_FONT_FILES ${TRIVOLA_FONT_DIR}/*.jhf)
list(SORT TRIVOLA_FONT_FILES)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TRIVOLA_FONT_FILES})

set(_out "// Generated from platform/drawing/fonts/*.jhf at configure time; do not edit.\n")
string(APPEND _out "#include \"platform/drawing/embedded_fonts.h\"\n\nnamespace trivola {\n\n")
set(_table "")
foreach(_file ${TRIVOLA_FONT_FILES})
  get_filename_component(_stem ${_file} NAME_WE)
  trivola_bytes_as_c_array(${_file} _bytes)
  string(APPEND _out "static const unsigned char font_${_stem}[] = {\n${_bytes}0x00};\n\n")
  string(APPEND _table "    {\"${_stem}\", std::string_view(reinterpret_cast<const char*>(font_${_stem}), sizeof(font_${_stem}) - 1)},\n")
endforeach()
string(APPEND _out "const EmbeddedFont kEmbeddedFonts[] = {\n${_table}};\n")
string(APPEND _out "const std::size_t kEmbeddedFontCount = sizeof(kEmbeddedFonts) / sizeof(kEmbeddedFonts[0]);\n\n}  // namespace trivola\n")
set(_generated ${CMAKE_CURRENT_BINARY_DIR}/generated/font_data.cpp)
file(WRITE ${_generated}.tmp "${_out}")
# Rewritten only when the data changed, so that nothing rebuilds needlessly.
configure_file(${_generated}.tmp ${_generated} COPYONLY)
set(TRIVOLA_FONT_SOURCES ${_generated})
