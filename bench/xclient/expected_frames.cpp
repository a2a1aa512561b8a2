// The platform's headers first: Xlib.h (through expected_frames.h) defines
// KeyPress, a name of the platform's, as a macro.
#include "support/headless_screen.h"

#include "xclient/expected_frames.h"

namespace trivola::bench {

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

}  // namespace trivola::bench
