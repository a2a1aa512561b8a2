// Build tool: writes the program's icon at one size as a PNG, drawn by the
// platform's own shapes (the window's icon is the same drawing) and PNG
// writer, so that the repository holds no picture made by hand.
//
//   make_icon SIZE OUT.png
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "shell/icon.h"
#include "platform/files/png_io.h"

int main(int argc, char** argv) {
  int size = 0;
  const std::string_view text = argc == 3 ? argv[1] : "";
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
  if (argc != 3 || ec != std::errc{} || end != text.data() + text.size() || size < trivola::kMinIconSize || size > trivola::kMaxIconSize) {
    std::fprintf(stderr, "usage: make_icon SIZE OUT.png  (SIZE 16 to 256)\n");
    return 2;
  }
  const trivola::ScreenRect area = trivola::draw_icon(size);
  std::string error;
  if (trivola::write_png_area_atomically(argv[2], trivola::framebuffer(), area, trivola::kIconBackground, error) !=
      trivola::WriteOutcome::written) {
    std::fprintf(stderr, "make_icon: %s: %s\n", argv[2], error.c_str());
    return 1;
  }
  return 0;
}
