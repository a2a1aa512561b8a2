/*
 * Keeps one list of boxes with the press each stands for; a click looks its point up there and
 * queues the press found, and a counter rises whenever the list changes.
 */
#include "platform/click_regions.h"

#include <algorithm>
#include <vector>

#include "platform/backend.h"
#include "platform/clicks.h"
#include "platform/framebuffer.h"

namespace trivola {

namespace {

struct ClickRegion {
  ScreenRect box;
  KeyPress press;
};

struct Regions {
  std::vector<ClickRegion> list;
  std::uint64_t version = 0;
};

Regions& regions() {
  static Regions r;
  return r;
}

}  // namespace

void add_click_region(int x0, int y0, int x1, int y1, std::uint8_t code, std::uint8_t scan) {
  Regions& r = regions();
  // The scan code is kept only with code 0: code 13 with scan 28 is stored as 13 and 0.
  r.list.push_back({ScreenRect{x0, y0, x1, y1}, KeyPress{code, code == 0 ? scan : std::uint8_t{0}}});
  ++r.version;
}

void clear_click_regions() {
  Regions& r = regions();
  // With nothing to forget, the version stays, so no change is reported.
  if (r.list.empty()) return;
  r.list.clear();
  ++r.version;
}

std::uint64_t click_regions_version() { return regions().version; }

std::optional<KeyPress> click_region_at(int x, int y) {
  const auto& list = regions().list;
  // Searched from the newest back, so the first hit is the region declared last.
  const auto hit = std::find_if(list.rbegin(), list.rend(), [&](const ClickRegion& c) {
    return x >= c.box.x0 && x < c.box.x1 && y >= c.box.y0 && y < c.box.y1;
  });
  if (hit == list.rend()) return std::nullopt;
  return hit->press;
}

bool click_at(int x, int y) {
  const std::optional<KeyPress> press = click_region_at(x, y);
  if (!press) return false;
  push_key_press(press->code, press->scan);
  return true;
}

bool clickable_at(int x, int y) { return click_region_at(x, y).has_value(); }

}  // namespace trivola
