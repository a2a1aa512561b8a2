#include "platform/drawing/stroke_font.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/drawing/embedded_fonts.h"
#include "platform/drawing/framebuffer.h"
#include "platform/drawing/line_pixels.h"

namespace trivola {

namespace {

// Pixels per font unit, in 64ths. x and y are separate so that the narrow
// layouts (the board's column labels, the menu items whose capital stands a
// fixed 9 px before the rest of the word) keep their widths while the
// letters stay tall enough to read.
struct Scale {
  int x;
  int y;
};
constexpr int kScaleDenominator = 64;

// How each face is drawn: its Hershey file, the advance of a blank in font
// units (0: the file's own), and the scale of sizes 1-3.
struct FaceStyle {
  std::string_view file;
  int space_advance;
  std::array<Scale, 3> sizes;
};
constexpr int kFirstFace = 5;
constexpr int kFaceCount = 3;
constexpr std::array<FaceStyle, kFaceCount> kFaceStyles = {{
    // 5: script. The double-stroke script reads better than the thin one
    // at these sizes, its lowercase letters being less than half as tall
    // as its capitals.
    {"scriptc", 0, {{{26, 30}, {32, 38}, {40, 48}}}},
    // 6: simplex, the single-stroke roman.
    {"rowmans", 0, {{{26, 30}, {32, 38}, {40, 48}}}},
    // 7: triplex script, the triple-stroke italic, condensed. Size 2 is as
    // wide as a capital may be before it meets the rest of its menu word
    // 9 px on; the blank is wider than the file's so that the board's
    // blank-spaced column labels still land over the 62 px columns.
    {"timesib", 20, {{{20, 27}, {25, 34}, {34, 48}}}},
}};

// The first line of a .jhf file is the space; code 127 (the last line) is
// left out, being a control code in code page 437 text.
constexpr int kFirstCode = 32;
constexpr int kGlyphSlots = 95;  // codes 32-126
constexpr std::int8_t kPenUp = INT8_MIN;

struct Point {
  std::int8_t x;  // kPenUp: lift the pen before the next point
  std::int8_t y;
};

struct Glyph {
  bool present = false;
  int left = 0;  // advance extents, in font units
  int right = 0;
  std::uint32_t first = 0;  // into Font::points
  std::uint32_t count = 0;
  int min_x = 0, max_x = 0, min_y = 0, max_y = 0;  // ink box, font units
};

struct Font {
  bool loaded = false;
  std::array<Glyph, kGlyphSlots> glyphs{};
  std::vector<Point> points;
  int space_advance = 16;
  int cap_top = -12;   // font y that maps to the box top
  int baseline = 9;
  int lowest = 16;     // lowest ink of any glyph: the box bottom
  int x_height = -5;   // top of the lowercase letters
};

bool parse_count(std::string_view field, int& value) {
  value = 0;
  bool digits = false;
  for (char c : field) {
    if (c == ' ' && !digits) continue;
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    digits = true;
  }
  return digits;
}

// One .jhf line: "NNNNNCCC" then CCC coordinate pairs, the first being the
// left and right extents. Returns false, leaving `glyph` absent, when the
// line is not well formed.
bool parse_glyph(std::string_view line, Font& font, Glyph& glyph) {
  if (line.size() < 10) return false;
  int number = 0, pairs = 0;
  if (!parse_count(line.substr(0, 5), number) || !parse_count(line.substr(5, 3), pairs)) return false;
  if (pairs < 1 || line.size() < 8 + 2 * static_cast<std::size_t>(pairs)) return false;
  auto coord = [](char c) { return static_cast<int>(static_cast<unsigned char>(c)) - 'R'; };
  auto printable = [](char c) { return c >= ' ' && c <= '~'; };
  for (std::size_t i = 8; i < 8 + 2 * static_cast<std::size_t>(pairs); ++i)
    if (!printable(line[i])) return false;

  Glyph g;
  g.left = coord(line[8]);
  g.right = coord(line[9]);
  if (g.right < g.left) return false;
  g.first = static_cast<std::uint32_t>(font.points.size());
  bool any_ink = false;
  for (int p = 1; p < pairs; ++p) {
    const char cx = line[8 + 2 * p], cy = line[9 + 2 * p];
    if (cx == ' ' && cy == 'R') {
      font.points.push_back({kPenUp, 0});
      continue;
    }
    const int x = coord(cx), y = coord(cy);
    font.points.push_back({static_cast<std::int8_t>(x), static_cast<std::int8_t>(y)});
    if (!any_ink) {
      g.min_x = g.max_x = x;
      g.min_y = g.max_y = y;
      any_ink = true;
    }
    g.min_x = std::min(g.min_x, x);
    g.max_x = std::max(g.max_x, x);
    g.min_y = std::min(g.min_y, y);
    g.max_y = std::max(g.max_y, y);
  }
  g.count = static_cast<std::uint32_t>(font.points.size()) - g.first;
  g.present = true;
  glyph = g;
  return true;
}

// Lines are glyphs in code order from the space; blank lines are skipped, and
// a malformed line keeps its code's slot empty so the codes after it stay put.
void parse_font(std::string_view data, Font& font) {
  int slot = 0;
  std::size_t pos = 0;
  while (pos < data.size() && slot < kGlyphSlots) {
    std::size_t end = data.find('\n', pos);
    if (end == std::string_view::npos) end = data.size();
    std::string_view line = data.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    parse_glyph(line, font, font.glyphs[static_cast<std::size_t>(slot)]);
    ++slot;
  }

  auto glyph = [&](char c) -> const Glyph& {
    return font.glyphs[static_cast<std::size_t>(c - kFirstCode)];
  };
  if (glyph(' ').present) font.space_advance = glyph(' ').right - glyph(' ').left;
  if (glyph('H').present && glyph('H').count > 0) {
    font.cap_top = glyph('H').min_y;
    font.baseline = glyph('H').max_y;
  }
  if (glyph('x').present && glyph('x').count > 0) font.x_height = glyph('x').min_y;
  font.lowest = font.baseline;
  for (const Glyph& g : font.glyphs)
    if (g.present && g.count > 0) font.lowest = std::max(font.lowest, g.max_y);
}

const Font* font_for(int face) {
  static std::array<Font, kFaceCount> fonts;
  static const bool parsed = [] {
    for (int f = 0; f < kFaceCount; ++f)
      for (std::size_t i = 0; i < kEmbeddedFontCount; ++i)
        if (kFaceStyles[static_cast<std::size_t>(f)].file == kEmbeddedFonts[i].name) {
          Font& font = fonts[static_cast<std::size_t>(f)];
          parse_font(kEmbeddedFonts[i].data, font);
          if (const int space = kFaceStyles[static_cast<std::size_t>(f)].space_advance; space > 0) {
            font.space_advance = space;
            font.glyphs[0].right = font.glyphs[0].left + space;
          }
          font.loaded = true;
        }
    return true;
  }();
  (void)parsed;
  if (face < kFirstFace || face >= kFirstFace + kFaceCount) return nullptr;
  const Font& font = fonts[static_cast<std::size_t>(face - kFirstFace)];
  return font.loaded ? &font : nullptr;
}

Scale scale_for(int face, int size) {
  if (size < 1) size = 1;
  if (size > 3) size = 3;
  return kFaceStyles[static_cast<std::size_t>(face - kFirstFace)].sizes[static_cast<std::size_t>(size - 1)];
}

// Rounds v / kScaleDenominator to the nearest integer, halves upward, the
// same way for negative values.
constexpr long long scaled(long long v, int scale) {
  const long long n = v * scale * 2 + kScaleDenominator;
  const long long d = 2 * kScaleDenominator;
  return n >= 0 ? n / d : -((-n + d - 1) / d);
}

// Code page 437 letters drawn as an ASCII letter with a mark above it.
enum class Mark { kNone, kAcute, kGrave, kCircumflex, kDiaeresis, kTilde, kTurned };
struct Composite {
  unsigned char code;
  char base;
  Mark mark;
};
constexpr Composite kComposites[] = {
    {0x81, 'u', Mark::kDiaeresis}, {0x82, 'e', Mark::kAcute},      {0x83, 'a', Mark::kCircumflex},
    {0x84, 'a', Mark::kDiaeresis}, {0x85, 'a', Mark::kGrave},      {0x88, 'e', Mark::kCircumflex},
    {0x89, 'e', Mark::kDiaeresis}, {0x8A, 'e', Mark::kGrave},      {0x8B, 'i', Mark::kDiaeresis},
    {0x8C, 'i', Mark::kCircumflex}, {0x8D, 'i', Mark::kGrave},     {0x93, 'o', Mark::kCircumflex},
    {0x94, 'o', Mark::kDiaeresis}, {0x95, 'o', Mark::kGrave},      {0x96, 'u', Mark::kCircumflex},
    {0x97, 'u', Mark::kGrave},     {0x98, 'y', Mark::kDiaeresis},  {0xA0, 'a', Mark::kAcute},
    {0xA1, 'i', Mark::kAcute},     {0xA2, 'o', Mark::kAcute},      {0xA3, 'u', Mark::kAcute},
    {0xA4, 'n', Mark::kTilde},     {0xA8, '?', Mark::kTurned},     {0xAD, '!', Mark::kTurned},
};

struct Resolved {
  const Glyph* glyph = nullptr;  // nullptr: nothing to draw
  char base = 0;
  Mark mark = Mark::kNone;
  int advance = 0;  // font units
};

Resolved resolve(const Font& font, unsigned char code) {
  Resolved r;
  char base = 0;
  if (code >= kFirstCode && code < kFirstCode + kGlyphSlots) {
    base = static_cast<char>(code);
  } else {
    for (const Composite& c : kComposites)
      if (c.code == code) {
        base = c.base;
        r.mark = c.mark;
      }
  }
  if (base != 0) {
    const Glyph& g = font.glyphs[static_cast<std::size_t>(base - kFirstCode)];
    if (g.present) {
      r.glyph = &g;
      r.base = base;
      r.advance = g.right - g.left;
      return r;
    }
  }
  r.mark = Mark::kNone;
  r.advance = font.space_advance;
  return r;
}

// Maps font units of one glyph to screen pixels.
struct Placement {
  long long x;      // screen x of the text's left edge
  long long y;      // screen y of the box top
  long long pen_units;
  int left;
  int cap_top;
  Scale scale;
  long long px(int ux) const { return x + scaled(pen_units + ux - left, scale.x); }
  long long py(int uy) const { return y + scaled(uy - cap_top, scale.y); }
};

bool on_screen(long long x0, long long y0, long long x1, long long y1) {
  return x1 >= 0 && x0 < kScreenWidth && y1 >= 0 && y0 < kScreenHeight;
}

void segment(const Placement& at, int ux0, int uy0, int ux1, int uy1, std::vector<std::uint32_t>& pixels) {
  trace_line(static_cast<int>(at.px(ux0)), static_cast<int>(at.py(uy0)), static_cast<int>(at.px(ux1)),
             static_cast<int>(at.py(uy1)), [&pixels](int x, int y) {
               pixels.push_back(static_cast<std::uint32_t>(y) * kScreenWidth + static_cast<std::uint32_t>(x));
             });
}

// Draws the glyph's strokes. A turned glyph is rotated half a turn about
// the middle of its advance and of the cap height (for inverted ? and !).
// `dotless` leaves out strokes wholly above the lowercase height (the dot
// of an i that takes an accent instead).
void draw_strokes(const Font& font, const Glyph& g, const Placement& at, bool turned, bool dotless,
                  std::vector<std::uint32_t>& pixels) {
  const Point* pts = font.points.data() + g.first;
  const int twice_mid_x = g.left + g.right;
  const int twice_mid_y = font.cap_top + font.baseline;
  auto map = [&](Point p) {
    return turned ? Point{static_cast<std::int8_t>(twice_mid_x - p.x),
                          static_cast<std::int8_t>(twice_mid_y - p.y)}
                  : p;
  };
  std::uint32_t start = 0;
  while (start < g.count) {
    std::uint32_t end = start;
    while (end < g.count && pts[end].x != kPenUp) ++end;
    bool skip = false;
    if (dotless) {
      skip = true;
      for (std::uint32_t i = start; i < end; ++i)
        if (pts[i].y >= font.x_height - 1) skip = false;
    }
    if (!skip) {
      if (end - start == 1) {
        const Point p = map(pts[start]);
        segment(at, p.x, p.y, p.x, p.y, pixels);
      }
      for (std::uint32_t i = start + 1; i < end; ++i) {
        const Point a = map(pts[i - 1]), b = map(pts[i]);
        segment(at, a.x, a.y, b.x, b.y, pixels);
      }
    }
    start = end + 1;
  }
}

// The mark sits in the gap between the top of the letter and the cap
// height, centred over the top of the letter's ink (which leans right in
// the slanted faces).
void draw_mark(const Font& font, const Glyph& g, const Placement& at, Mark mark, std::vector<std::uint32_t>& pixels) {
  const Point* pts = font.points.data() + g.first;
  int top = font.baseline;
  for (std::uint32_t i = 0; i < g.count; ++i)
    if (pts[i].x != kPenUp && pts[i].y >= font.x_height - 1) top = std::min<int>(top, pts[i].y);
  int lo = g.right, hi = g.left;
  for (std::uint32_t i = 0; i < g.count; ++i)
    if (pts[i].x != kPenUp && pts[i].y <= top + 2) {
      lo = std::min<int>(lo, pts[i].x);
      hi = std::max<int>(hi, pts[i].x);
    }
  if (lo > hi) lo = hi = (g.left + g.right) / 2;
  const int cx = (lo + hi) / 2;
  const int bottom = top - 3;  // font units above the letter
  const int height = std::clamp(bottom - font.cap_top, 3, 5);
  switch (mark) {
    case Mark::kAcute:
      segment(at, cx - 1, bottom, cx + 3, bottom - height, pixels);
      break;
    case Mark::kGrave:
      segment(at, cx + 1, bottom, cx - 3, bottom - height, pixels);
      break;
    case Mark::kCircumflex:
      segment(at, cx - 4, bottom, cx, bottom - height, pixels);
      segment(at, cx, bottom - height, cx + 4, bottom, pixels);
      break;
    case Mark::kDiaeresis:
      for (int dx : {-3, 3}) {
        segment(at, cx + dx, bottom - 1, cx + dx, bottom - 2, pixels);
      }
      break;
    case Mark::kTilde:
      segment(at, cx - 5, bottom, cx - 2, bottom - height, pixels);
      segment(at, cx - 2, bottom - height, cx + 2, bottom, pixels);
      segment(at, cx + 2, bottom, cx + 5, bottom - height, pixels);
      break;
    case Mark::kNone:
    case Mark::kTurned:
      break;
  }
}

}  // namespace

void stroke_text_pixels(int x, int y, const char* text, int face, int size, std::vector<std::uint32_t>& pixels) {
  const Font* font = font_for(face);
  if (!font || !text) return;
  Placement at{};
  at.x = x;
  at.y = y;
  at.cap_top = font->cap_top;
  at.scale = scale_for(face, size);
  for (const char* p = text; *p; ++p) {
    const Resolved r = resolve(*font, static_cast<unsigned char>(*p));
    if (r.glyph && r.glyph->count > 0) {
      const Glyph& g = *r.glyph;
      at.left = g.left;
      // Marks reach a few units past the letter's advance and the box top,
      // and turned glyphs stay within both: this widened ink box is a safe
      // test for "wholly off the screen".
      constexpr int kMarkReach = 6;
      const int min_x = std::min(g.min_x, g.left) - kMarkReach;
      const int max_x = std::max(g.max_x, g.right) + kMarkReach;
      const int min_y = std::min(g.min_y, font->cap_top) - kMarkReach;
      const int max_y = std::max(g.max_y, font->lowest);
      if (on_screen(at.px(min_x), at.py(min_y), at.px(max_x), at.py(max_y))) {
        const bool turned = r.mark == Mark::kTurned;
        const bool dotless = r.base == 'i' && r.mark != Mark::kNone && !turned;
        draw_strokes(*font, g, at, turned, dotless, pixels);
        if (r.mark != Mark::kNone && !turned) draw_mark(*font, g, at, r.mark, pixels);
      }
    }
    at.pen_units += r.advance;
  }
}

int stroke_text_width(const char* text, int face, int size) {
  const Font* font = font_for(face);
  if (!font || !text) return 0;
  long long units = 0;
  for (const char* p = text; *p; ++p) units += resolve(*font, static_cast<unsigned char>(*p)).advance;
  return static_cast<int>(std::min<long long>(scaled(units, scale_for(face, size).x), INT_MAX));
}

int stroke_text_height(int face, int size) {
  const Font* font = font_for(face);
  if (!font) return 0;
  return static_cast<int>(scaled(font->lowest - font->cap_top, scale_for(face, size).y)) + 1;
}

}  // namespace trivola
