// The picture --screenshot writes, read back with libpng's own decoder:
// every one of the 16 colours a screen can hold comes out as the exact VGA
// colour, those no screen draws today included.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/drawing/framebuffer.h"
#include "shell/desktop/screenshot.h"

namespace trivola {
namespace {

// The standard 16-colour VGA palette, written out here rather than taken
// from the program, so that a wrong entry there shows.
struct Colour {
  const char* name;
  std::uint8_t r, g, b;
};
constexpr Colour kExpected[16] = {
    {"black", 0x00, 0x00, 0x00},        {"blue", 0x00, 0x00, 0xAA},        {"green", 0x00, 0xAA, 0x00},
    {"cyan", 0x00, 0xAA, 0xAA},         {"red", 0xAA, 0x00, 0x00},         {"magenta", 0xAA, 0x00, 0xAA},
    {"brown", 0xAA, 0x55, 0x00},        {"light grey", 0xAA, 0xAA, 0xAA},  {"dark grey", 0x55, 0x55, 0x55},
    {"light blue", 0x55, 0x55, 0xFF},   {"light green", 0x55, 0xFF, 0x55}, {"light cyan", 0x55, 0xFF, 0xFF},
    {"light red", 0xFF, 0x55, 0x55},    {"light magenta", 0xFF, 0x55, 0xFF}, {"yellow", 0xFF, 0xFF, 0x55},
    {"white", 0xFF, 0xFF, 0xFF},
};

TEST(Screenshot, EveryOneOfTheSixteenColoursIsTheExactVgaColour) {
  // Sixteen stripes of 40 pixels, colour i in stripe i, each with a single
  // pixel of the next colour inside it: neighbours in a packed byte differ.
  constexpr int kStripe = kScreenWidth / 16;
  auto colour_at = [](int x, int y) { return (x / kStripe + (x % kStripe == 7 && y % 5 == 0 ? 1 : 0)) % 16; };
  Framebuffer fb{};
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      fb[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(colour_at(x, y));

  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("trivola4-screenshot-palette-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "all.png").string();
  ASSERT_EQ(save_screenshot(path, fb, 0), 0);

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
  EXPECT_EQ(image.width, static_cast<png_uint_32>(kScreenWidth));
  EXPECT_EQ(image.height, static_cast<png_uint_32>(kScreenHeight));
  EXPECT_TRUE(image.format & PNG_FORMAT_FLAG_COLORMAP) << "not a palette picture";
  EXPECT_EQ(image.colormap_entries, 16u);
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
  std::filesystem::remove_all(dir);
  ASSERT_EQ(rgb.size(), static_cast<std::size_t>(kScreenWidth) * kScreenHeight * 3);

  // Each colour wrong is reported once, where it first shows.
  bool reported[16] = {};
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      const int index = colour_at(x, y);
      const Colour& want = kExpected[index];
      const png_byte* p = &rgb[(static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)) * 3];
      if ((p[0] == want.r && p[1] == want.g && p[2] == want.b) || reported[index]) continue;
      reported[index] = true;
      ADD_FAILURE() << want.name << " (colour " << index << ") at (" << x << "," << y << ") is #" << std::hex
                    << (p[0] << 16 | p[1] << 8 | p[2]);
    }
}

}  // namespace
}  // namespace trivola
