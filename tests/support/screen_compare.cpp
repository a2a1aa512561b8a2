/*
 * Compares two framebuffers pixel by pixel and reports how many differ and the box that holds
 * them. The golden comparison reads both PNG files into framebuffers first, passes them to that
 * same check, and adds the golden's path to a failure.
 */
#include "support/screen_compare.h"

#include <algorithm>

#include "platform/files/png_io.h"

namespace trivola::test {

::testing::AssertionResult same_screen(const Framebuffer& actual, const Framebuffer& expected) {
  // The box starts inside out, so the first differing pixel sets all four sides. A single
  // difference at (5,7) reports (5,7)-(5,7); both corners are inclusive.
  int count = 0, x0 = kScreenWidth, y0 = kScreenHeight, x1 = -1, y1 = -1;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x);
      if (actual[i] == expected[i]) continue;
      ++count;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << count << " pixels differ, within (" << x0 << "," << y0 << ")-(" << x1
                                       << "," << y1 << ")";
}

::testing::AssertionResult matches_golden(const std::string& actual_path, const std::string& name) {
  std::string error;
  const auto actual = read_png_screen(actual_path, error);
  if (!actual) return ::testing::AssertionFailure() << error;
  const std::string golden = std::string(TRIVOLA_GOLDEN_DIR) + "/" + name + ".png";
  const auto expected = read_png_screen(golden, error);
  if (!expected) return ::testing::AssertionFailure() << error << " (make golden writes it)";
  auto result = same_screen(*actual, *expected);
  // Streaming into the result appends to the message same_screen built, so the count and box stay
  // in front.
  if (!result) result << " against " << golden << "; after an intended change run `make golden`";
  return result;
}

}  // namespace trivola::test
