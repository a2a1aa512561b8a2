#include "xclient/expected_frames.h"

#include <fstream>

#include "platform/png_io.h"
#include "support/process.h"

namespace trivola::bench {

std::optional<Picture> trivola_screen(const std::string& exe, const std::string& keys, const std::string& work_dir,
                                      std::string& error) {
  const std::string keys_path = work_dir + "/expected.keys";
  const std::string png_path = work_dir + "/expected.png";
  std::ofstream(keys_path) << keys << "\n";
  test::ProcessOptions options;
  options.out_log = options.err_log = work_dir + "/expected.log";
  const test::ProcessResult r = test::run({exe, "--headless", "--keys", keys_path, "--screenshot", png_path}, options);
  if (!r.exited_with(0)) {
    error = exe + " --headless: " + r.describe();
    return std::nullopt;
  }
  const std::optional<Framebuffer> fb = read_png_screen(png_path, error);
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
