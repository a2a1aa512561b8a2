// The stroke-font files built into the program (see cmake/embed_fonts.cmake).
#pragma once

#include <cstddef>
#include <string_view>

namespace trivola {

struct EmbeddedFont {
  const char* name;       // file stem, e.g. "rowmans"
  std::string_view data;  // the .jhf text
};

extern const EmbeddedFont kEmbeddedFonts[];
extern const std::size_t kEmbeddedFontCount;

}  // namespace trivola
