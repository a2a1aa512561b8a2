/*
 * Turns a rectangle of palette indices into a 4-bit palette PNG, and turns a full-screen PNG back
 * into indices. Writing checks the area and colour first, then hands replace_file a callback that
 * encodes into the stream it is given, so a failed encode never reaches the target path. Reading
 * has libpng expand whatever it finds to 8-bit RGB, then matches each pixel exactly against
 * kVgaPalette. Both directions report libpng errors the same way: the handler stores the text in a
 * PngMessage owned by the caller and jumps back into encode or decode, which frees libpng's
 * structures and returns false.
 */
#include "platform/files/png_io.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace trivola {

namespace {

struct PngMessage {
  char text[256] = "";
};

// libpng requires that an error handler never returns. The text is copied before the jump, cut to
// 255 characters if longer, because the caller reads it after the png structure is gone.
void on_png_error(png_structp png, png_const_charp message) {
  auto* m = static_cast<PngMessage*>(png_get_error_ptr(png));
  if (m) std::snprintf(m->text, sizeof m->text, "%s", message);
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

// Kept free of objects with destructors: libpng reports errors by longjmp.
bool encode(std::FILE* file, const Framebuffer& fb, const ScreenRect& area, int transparent, PngMessage& message) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, on_png_error, on_png_warning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Static, so about 150 KB stay off the stack; every call overwrites the same buffer, so two
  // encodes must not run at once.
  static png_byte rows[kScreenHeight][(kScreenWidth + 1) / 2];
  // Errors raised by the libpng calls below land here a second time, with a nonzero result.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  // zlib's best: the site's first frame and icons are downloaded, and a
  // 640x480 picture of 16 colours takes no time to compress either way.
  png_set_compression_level(png, 9);
  const int width = area.x1 - area.x0, height = area.y1 - area.y0;
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    palette[i].red = static_cast<png_byte>(kVgaPalette[i] >> 16);
    palette[i].green = static_cast<png_byte>(kVgaPalette[i] >> 8);
    palette[i].blue = static_cast<png_byte>(kVgaPalette[i]);
  }
  png_set_PLTE(png, info, palette, 16);
  if (transparent >= 0) {
    // Alpha for the palette entries up to the see-through one.
    png_byte alpha[16];
    for (int i = 0; i < 16; ++i) alpha[i] = i == transparent ? 0 : 255;
    // Only the entries up to the see-through one are stored, and PNG takes the rest as opaque: for
    // colour 3 the four values are 255, 255, 255, 0.
    png_set_tRNS(png, info, alpha, transparent + 1, nullptr);
  }
  png_bytep row_pointers[kScreenHeight];
  for (int y = 0; y < height; ++y) {
    const std::size_t line = static_cast<std::size_t>(area.y0 + y) * kScreenWidth;
    for (int x = 0; x < width; x += 2) {
      const std::size_t i = line + static_cast<std::size_t>(area.x0 + x);
      // Two pixels share a byte, the left one in the high half: colours 10 and 3 give 0xA3. With
      // an odd width the last low half is padding, so a row of 5 pixels takes 3 bytes.
      const int right = x + 1 < width ? fb[i + 1] & 15 : 0;
      rows[y][x / 2] = static_cast<png_byte>(((fb[i] & 15) << 4) | right);
    }
    row_pointers[y] = rows[y];
  }
  // libpng keeps only the pointers, so the rows must stay unchanged until png_write_png is done.
  png_set_rows(png, info, row_pointers);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

WriteOutcome write_png_atomically(const std::string& path, const Framebuffer& fb, std::string& error) {
  return write_png_area_atomically(path, fb, kWholeScreen, std::nullopt, error);
}

WriteOutcome write_png_area_atomically(const std::string& path, const Framebuffer& fb, const ScreenRect& area,
                                       std::optional<int> transparent, std::string& error) {
  // x1 and y1 are one past the last pixel, so they may equal the screen's size. encode relies on
  // this check to stay within its row buffer and the framebuffer.
  if (area.empty() || area.x0 < 0 || area.y0 < 0 || area.x1 > kScreenWidth || area.y1 > kScreenHeight) {
    error = "the area is not a part of the screen";
    return WriteOutcome::failed;
  }
  if (transparent && (*transparent < 0 || *transparent > 15)) {
    error = "the see-through colour is not one of the 16";
    return WriteOutcome::failed;
  }
  return replace_file(
      path,
      [&](std::FILE* file, std::string& reason) {
        PngMessage message;
        if (encode(file, fb, area, transparent.value_or(-1), message)) return true;
        // The text is still empty when libpng could not even create its structures.
        reason = message.text[0] ? message.text : "cannot encode the picture";
        return false;
      },
      error);
}

namespace {

// The pixel vector belongs to the caller, so a jump out of libpng skips no destructor here. The
// file is left open for the caller to close.
bool decode(std::FILE* file, std::vector<png_byte>& rgb, PngMessage& message, png_uint_32& width,
            png_uint_32& height) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, on_png_error, on_png_warning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  width = png_get_image_width(png, info);
  height = png_get_image_height(png, info);
  if (width != kScreenWidth || height != kScreenHeight) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::snprintf(message.text, sizeof message.text, "size %ux%u, not 640x480", static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    return false;
  }
  // Palette and low-depth grey pictures become 8 bits a channel, and transparency becomes an alpha
  // channel, which is then dropped: a see-through pixel reads back as its palette colour.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_read_update_info(png, info);
  // Three bytes a pixel, 1920 a row, is what the buffer below and the caller's indexing count on.
  if (png_get_rowbytes(png, info) != kScreenWidth * 3) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::snprintf(message.text, sizeof message.text, "unexpected pixel format");
    return false;
  }
  rgb.resize(static_cast<std::size_t>(kScreenWidth) * kScreenHeight * 3);
  for (int y = 0; y < kScreenHeight; ++y) png_read_row(png, rgb.data() + static_cast<std::size_t>(y) * kScreenWidth * 3, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

std::optional<Framebuffer> read_png_screen(const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::vector<png_byte> rgb;
  PngMessage message;
  png_uint_32 width = 0, height = 0;
  const bool ok = decode(file, rgb, message, width, height);
  std::fclose(file);
  if (!ok) {
    error = path + ": " + (message.text[0] ? message.text : "not a PNG");
    return std::nullopt;
  }
  Framebuffer fb{};
  for (std::size_t i = 0; i < fb.size(); ++i) {
    // Packed as 0xRRGGBB, the layout of kVgaPalette, so one comparison covers all three channels;
    // a near match is refused, not rounded.
    const std::uint32_t c = (std::uint32_t{rgb[3 * i]} << 16) | (std::uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
    int index = -1;
    for (int k = 0; k < 16; ++k)
      if (kVgaPalette[k] == c) index = k;
    if (index < 0) {
      error = path + ": a pixel that is not a VGA colour";
      return std::nullopt;
    }
    fb[i] = static_cast<std::uint8_t>(index);
  }
  return fb;
}

}  // namespace trivola
