// A part of the screen written as a PNG of its own size, with one colour
// see-through: how the build writes the icons.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/drawing/framebuffer.h"
#include "platform/files/png_io.h"
#include "support/scratch_folder.h"

namespace trivola {
namespace {

struct Rgba {
  int width = 0, height = 0;
  std::vector<png_byte> pixels;
  std::uint32_t at(int x, int y) const {  // 0xRRGGBBAA
    const png_byte* p = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
  }
};

// Read back with libpng's own decoder, alpha included.
bool read_rgba(const std::string& path, Rgba& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) != 0;
}

class PngAreaTest : public test::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    fb_.fill(3);
  }
  void put(int x, int y, int color) { fb_[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(color); }

  Framebuffer fb_{};
};

TEST_F(PngAreaTest, WritesThatPartAtItsSizeWithTheChosenColourSeeThrough) {
  // An odd width, away from the origin: the last column fills half a byte.
  const ScreenRect area{101, 50, 108, 54};
  put(101, 50, 15);
  put(107, 53, 6);
  put(104, 51, 0);
  std::string error;
  ASSERT_EQ(write_png_area_atomically(path("a.png"), fb_, area, 3, error), WriteOutcome::written) << error;
  Rgba png;
  ASSERT_TRUE(read_rgba(path("a.png"), png));
  EXPECT_EQ(png.width, 7);
  EXPECT_EQ(png.height, 4);
  EXPECT_EQ(png.at(0, 0), 0xFFFFFFFFu) << "white, opaque";
  EXPECT_EQ(png.at(6, 3), (kVgaPalette[6] << 8) | 0xFFu) << "brown, opaque";
  EXPECT_EQ(png.at(3, 1), 0x000000FFu) << "black stays opaque";
  EXPECT_EQ(png.at(1, 0) & 0xFFu, 0u) << "the see-through colour";
  EXPECT_EQ(png.at(5, 3) & 0xFFu, 0u);
}

TEST_F(PngAreaTest, WithoutASeeThroughColourEveryPixelIsOpaque) {
  std::string error;
  ASSERT_EQ(write_png_area_atomically(path("b.png"), fb_, ScreenRect{0, 0, 16, 16}, std::nullopt, error),
            WriteOutcome::written)
      << error;
  Rgba png;
  ASSERT_TRUE(read_rgba(path("b.png"), png));
  EXPECT_EQ(png.at(0, 0), (kVgaPalette[3] << 8) | 0xFFu);
}

TEST_F(PngAreaTest, RefusesAnAreaOffTheScreenOrABadColourAndWritesNothing) {
  const struct {
    ScreenRect area;
    int transparent;
  } cases[] = {
      {{0, 0, 0, 10}, 3},                          // empty
      {{-1, 0, 10, 10}, 3},                        // left of the screen
      {{630, 0, kScreenWidth + 1, 10}, 3},         // past the right edge
      {{0, 470, 10, kScreenHeight + 1}, 3},        // past the bottom
      {{0, 0, 10, 10}, 16},                        // not one of the 16 colours
      {{0, 0, 10, 10}, -1},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(write_png_area_atomically(path("c.png"), fb_, c.area, c.transparent, error), WriteOutcome::failed);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir_)) << "left a file behind";
  }
}

}  // namespace
}  // namespace trivola
