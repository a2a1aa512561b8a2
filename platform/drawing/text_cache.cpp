// draw_stroke_text from pixels stroked once. A text is one colour, and which
// pixels it sets depends only on where it is, its face, its size and its
// bytes: those are the key, and the colour is laid on at each drawing. The
// menu's texts, drawn again at every menu key, are thousands of short lines
// each; kept as runs of the framebuffer, a drawing is a few hundred fills.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/drawing/framebuffer.h"
#include "platform/drawing/stroke_font.h"

namespace trivola {

namespace {

// A run of framebuffer bytes within one row: its first offset in the low
// 19 bits (the screen has 307 200 pixels), its length in the high 13.
using Run = std::uint32_t;
constexpr int kOffsetBits = 19;
static_assert(kScreenWidth * kScreenHeight <= (1 << kOffsetBits) && kScreenWidth < (1 << (32 - kOffsetBits)));

// The span a text sets in one of its rows, for marking what it wrote.
struct RowMark {
  std::int16_t y, x0, x1;
};

struct StrokedText {
  std::vector<Run> runs;
  std::vector<RowMark> rows;
  ScreenRect box;
};

// The game draws a few dozen texts; a program that drew ever new ones would
// start afresh past this many runs (256 KiB, and a row mark of 6 bytes for
// each row that has any) rather than grow without end.
constexpr std::size_t kMostRuns = 65536;

struct Kept {
  std::uint64_t hash;
  std::string key;
  StrokedText text;
};

// A list searched by hash, not a hash map: a few dozen texts, and a small
// program in the browser, whose every byte is loaded on a first visit.
struct TextCache {
  std::vector<Kept> texts;
  std::size_t runs = 0;
  std::vector<std::uint32_t> scratch;
  std::vector<std::uint8_t> mask;
  // The key of the text being drawn, kept so that looking a text up
  // allocates nothing: texts are drawn thousands of times a game.
  std::string key;
};

// FNV-1a, 64 bits.
std::uint64_t hash_of(const std::string& key) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const char c : key) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  return h;
}

TextCache& cache() {
  static TextCache c;
  return c;
}

void make_key(int x, int y, const char* text, int face, int size, std::string& key) {
  const int numbers[4] = {x, y, face, std::clamp(size, 1, 3)};
  key.assign(reinterpret_cast<const char*>(numbers), sizeof numbers);
  key += text;
}

StrokedText stroke(int x, int y, const char* text, int face, int size, TextCache& c) {
  std::vector<std::uint32_t>& pixels = c.scratch;
  pixels.clear();
  stroke_text_pixels(x, y, text, face, size, pixels);
  StrokedText out;
  if (pixels.empty()) return out;
  ScreenRect& box = out.box;
  box = ScreenRect{kScreenWidth, kScreenHeight, 0, 0};
  for (const std::uint32_t p : pixels) {
    const int px = static_cast<int>(p % kScreenWidth), py = static_cast<int>(p / kScreenWidth);
    box.x0 = std::min(box.x0, px);
    box.x1 = std::max(box.x1, px + 1);
    box.y0 = std::min(box.y0, py);
    box.y1 = std::max(box.y1, py + 1);
  }
  // The pixels marked in a mask of the box, then read back row by row as
  // runs: in order, each once, however often the strokes crossed them.
  const auto width = static_cast<std::size_t>(box.x1 - box.x0), height = static_cast<std::size_t>(box.y1 - box.y0);
  c.mask.assign(width * height, 0);
  for (const std::uint32_t p : pixels)
    c.mask[(p / kScreenWidth - static_cast<std::size_t>(box.y0)) * width + p % kScreenWidth - static_cast<std::size_t>(box.x0)] = 1;
  for (std::size_t row = 0; row < height; ++row) {
    const std::uint8_t* marks = c.mask.data() + row * width;
    const std::uint32_t first = static_cast<std::uint32_t>((static_cast<std::size_t>(box.y0) + row) * kScreenWidth) +
                                static_cast<std::uint32_t>(box.x0);
    std::size_t row_end = 0;
    for (std::size_t i = 0; i < width;) {
      if (!marks[i]) {
        ++i;
        continue;
      }
      std::size_t j = i + 1;
      while (j < width && marks[j]) ++j;
      out.runs.push_back((first + static_cast<std::uint32_t>(i)) | static_cast<std::uint32_t>(j - i) << kOffsetBits);
      if (row_end == 0)
        out.rows.push_back(RowMark{static_cast<std::int16_t>(static_cast<std::size_t>(box.y0) + row),
                                   static_cast<std::int16_t>(static_cast<std::size_t>(box.x0) + i), 0});
      row_end = static_cast<std::size_t>(box.x0) + j;
      i = j;
    }
    if (row_end != 0) out.rows.back().x1 = static_cast<std::int16_t>(row_end);
  }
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
  ScreenMarks& marks = screen_marks();
  for (const RowMark& r : text.rows) marks.mark(r.y, r.x0, r.x1);
}

}  // namespace

void draw_stroke_text(int x, int y, const char* text, int face, int size, int color) {
  if (!text) return;
  TextCache& c = cache();
  make_key(x, y, text, face, size, c.key);
  const std::string& key = c.key;
  const std::uint64_t hash = hash_of(key);
  for (const Kept& kept : c.texts)
    if (kept.hash == hash && kept.key == key) {
      lay(kept.text, color);
      return;
    }
  StrokedText stroked = stroke(x, y, text, face, size, c);
  if (c.runs + stroked.runs.size() > kMostRuns) {
    c.texts.clear();
    c.runs = 0;
  }
  lay(stroked, color);
  if (stroked.runs.size() <= kMostRuns) {
    c.runs += stroked.runs.size();
    c.texts.push_back(Kept{hash, key, std::move(stroked)});
  }
}

}  // namespace trivola
