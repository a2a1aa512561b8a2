// The platform's headers first: Xlib.h (through expected_frames.h) defines
// KeyPress, a name of the platform's, as a macro.
#include "support/headless_screen.h"

#include "platform/presentation/sharp_scaler.h"
#include "xclient/expected_frames.h"

namespace trivola::bench {

// The headless run gives one palette index per pixel, turned here into the RGB values a Picture
// holds. The mask keeps each lookup within the first 16 colours.
std::optional<Picture> trivola_screen(const std::string& exe, const std::string& keys, std::string& error) {
  const std::optional<Framebuffer> fb = test::headless_screen(exe, keys, test::kReferenceClock, &error);
  if (!fb) return std::nullopt;
  Picture p{kScreenWidth, kScreenHeight, {}};
  p.pixels.reserve(fb->size());
  for (std::uint8_t index : *fb) p.pixels.push_back(kVgaPalette[index & 15]);
  return p;
}

Picture solid_picture(int width, int height, std::uint32_t rgb) {
  return {width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), rgb)};
}

// `picture` needs at least as many pixels as a Framebuffer. A colour that isn't in the palette
// keeps index 0.
Picture full_screen_picture(const Picture& picture, int width, int height) {
  // Back to palette indices, which the scaler reads.
  Framebuffer fb{};
  for (std::size_t i = 0; i < fb.size(); ++i)
    for (std::size_t c = 0; c < kVgaPalette.size(); ++c)
      if (kVgaPalette[c] == picture.pixels[i]) fb[i] = static_cast<std::uint8_t>(c);
  const PictureFit fit = fit_picture(width, height, ScaleRule::largest);
  const SharpScaler scaler(fit);
  Picture out = solid_picture(width, height, 0);
  // Only the fitted rectangle is written, so the border stays black. With a width of 1920 and a
  // fit at x 240, y 0, row 2 starts at 2 * 1920 + 240 = 4080.
  for (int y = 0; y < fit.height; ++y)
    scaler.row(fb, y, 0, fit.width,
               out.pixels.data() + static_cast<std::size_t>(fit.y + y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(fit.x));
  return out;
}

}  // namespace trivola::bench
