/*
 * Keeps one shared list of screen rectangles and turns a click inside one into the key press
 * stored with it.
 */
#include "platform/input/click_regions.h"

#include <algorithm>
#include <vector>

#include "platform/clicks.h"
#include "platform/drawing/framebuffer.h"

namespace trivola {

namespace {

struct ClickRegion {
  ScreenRect box;
  KeyPress press;
};

std::vector<ClickRegion>& regions() {
  static std::vector<ClickRegion> r;
  return r;
}

}  // namespace

void add_click_region(int x0, int y0, int x1, int y1, std::uint8_t code, std::uint8_t scan) {
  // The scan counts only beside code 0: code 13 with scan 28 is stored as {13, 0}.
  regions().push_back({ScreenRect{x0, y0, x1, y1}, KeyPress{code, code == 0 ? scan : std::uint8_t{0}}});
}

void clear_click_regions() { regions().clear(); }

std::optional<KeyPress> click_region_at(int x, int y) {
  const auto& list = regions();
  // Searched from the newest, so a later region wins an overlap; x0 = 10 and x1 = 20 cover 10 to
  // 19.
  const auto hit = std::find_if(list.rbegin(), list.rend(), [&](const ClickRegion& c) {
    return x >= c.box.x0 && x < c.box.x1 && y >= c.box.y0 && y < c.box.y1;
  });
  if (hit == list.rend()) return std::nullopt;
  return hit->press;
}

}  // namespace trivola
