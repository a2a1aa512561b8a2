#include "platform/pointer.h"

#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/backend.h"
#include "platform/input/click_regions.h"
#include "platform/runtime.h"

namespace trivola {

namespace {

// Picture pixels a click may wander between press and release, either
// way: a hand or a finger is not still, but a longer way is a drag.
constexpr int kClickSlack = 8;

struct Press {
  int x;
  int y;
  KeyPress key;  // of the click region under the press
};

struct Pointer {
  int x = kOffPicture;
  int y = kOffPicture;
  std::optional<Press> press;
};

Pointer& pointer() {
  static Pointer p;
  return p;
}

void move_to(int x, int y) {
  Pointer& p = pointer();
  p.x = x;
  p.y = y;
}

}  // namespace

void reset_pointer() { pointer() = Pointer{}; }

void pointer_down(int x, int y, PointerButton button) {
  move_to(x, y);
  Pointer& p = pointer();
  p.press.reset();
  if (button != PointerButton::main || !keys_from_user()) return;
  if (const std::optional<KeyPress> key = click_region_at(x, y)) p.press = Press{x, y, *key};
}

bool pointer_up(int x, int y, PointerButton button) {
  move_to(x, y);
  const std::optional<Press> press = std::exchange(pointer().press, std::nullopt);
  if (!press || button != PointerButton::main) return false;
  if (std::abs(x - press->x) > kClickSlack || std::abs(y - press->y) > kClickSlack) return false;
  if (click_region_at(x, y) != press->key) return false;
  push_key_press(press->key);
  return true;
}

void pointer_moved(int x, int y) { move_to(x, y); }

void pointer_cancel() { pointer().press.reset(); }

PointerShape pointer_shape() {
  const Pointer& p = pointer();
  return keys_from_user() && click_region_at(p.x, p.y) ? PointerShape::hand : PointerShape::arrow;
}

}  // namespace trivola
