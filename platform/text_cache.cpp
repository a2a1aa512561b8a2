// draw_stroke_text from pixels stroked once. A text is one colour, and which
// pixels it sets depends only on where it is, its face, its size and its
// bytes: those are the key, and the colour is laid on at each drawing. The
// menu's texts, drawn again at every menu key, are thousands of short lines
// each; kept as runs of the framebuffer, a drawing is a few hundred fills.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/stroke_font.h"

namespace trivola {

namespace {

// A run of framebuffer bytes: its first offset in the low 19 bits (the
// screen has 307 200 pixels), its length in the high 13. A run may go on
// from the end of one row to the start of the next: memory does.
using Run = std::uint32_t;
constexpr int kOffsetBits = 19;
constexpr std::uint32_t kLongestRun = (1u << (32 - kOffsetBits)) - 1;
static_assert(kScreenWidth * kScreenHeight <= (1 << kOffsetBits));

struct StrokedText {
  std::vector<Run> runs;
  ScreenRect box;
};

// The game draws a few dozen texts; a program that drew ever new ones would
// start afresh past this many runs (256 KiB) rather than grow without end.
constexpr std::size_t kMostRuns = 65536;

struct TextCache {
  std::unordered_map<std::string, StrokedText> texts;
  std::size_t runs = 0;
  std::vector<std::uint32_t> scratch;
};

TextCache& cache() {
  static TextCache c;
  return c;
}

std::string key_of(int x, int y, const char* text, int face, int size) {
  const int numbers[4] = {x, y, face, std::clamp(size, 1, 3)};
  std::string key(reinterpret_cast<const char*>(numbers), sizeof numbers);
  key += text;
  return key;
}

StrokedText stroke(int x, int y, const char* text, int face, int size, std::vector<std::uint32_t>& pixels) {
  pixels.clear();
  stroke_text_pixels(x, y, text, face, size, pixels);
  std::sort(pixels.begin(), pixels.end());
  pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
  StrokedText out;
  out.box = ScreenRect{kScreenWidth, kScreenHeight, 0, 0};
  for (std::size_t i = 0; i < pixels.size();) {
    std::size_t j = i + 1;
    while (j < pixels.size() && pixels[j] == pixels[j - 1] + 1 && j - i < kLongestRun) ++j;
    out.runs.push_back(pixels[i] | static_cast<std::uint32_t>(j - i) << kOffsetBits);
    i = j;
  }
  for (const std::uint32_t p : pixels) {
    const int px = static_cast<int>(p % kScreenWidth), py = static_cast<int>(p / kScreenWidth);
    out.box.x0 = std::min(out.box.x0, px);
    out.box.x1 = std::max(out.box.x1, px + 1);
    out.box.y0 = std::min(out.box.y0, py);
    out.box.y1 = std::max(out.box.y1, py + 1);
  }
  if (out.box.empty()) out.box = ScreenRect{};
  return out;
}

void lay(const StrokedText& text, int color) {
  if (text.box.empty()) return;
  std::uint8_t* const pixels = framebuffer().data();
  const auto value = static_cast<std::uint8_t>(color & 15);
  for (const Run run : text.runs) {
    const std::uint32_t length = run >> kOffsetBits;
    std::uint8_t* const first = pixels + (run & ((1u << kOffsetBits) - 1));
    if (length == 1)
      *first = value;
    else
      std::memset(first, value, length);
  }
  mark_changed(text.box.x0, text.box.y0, text.box.x1, text.box.y1);
}

}  // namespace

void draw_stroke_text(int x, int y, const char* text, int face, int size, int color) {
  if (!text) return;
  TextCache& c = cache();
  std::string key = key_of(x, y, text, face, size);
  if (const auto found = c.texts.find(key); found != c.texts.end()) {
    lay(found->second, color);
    return;
  }
  StrokedText stroked = stroke(x, y, text, face, size, c.scratch);
  if (c.runs + stroked.runs.size() > kMostRuns) {
    c.texts.clear();
    c.runs = 0;
  }
  lay(stroked, color);
  if (stroked.runs.size() <= kMostRuns) {
    c.runs += stroked.runs.size();
    c.texts.emplace(std::move(key), std::move(stroked));
  }
}

}  // namespace trivola
