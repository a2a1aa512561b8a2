// The size of the picture: VGA's 640x480, which everything from the game's
// screens to the backends' windows is laid out on, and a box on it.
#pragma once

namespace trivola {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

// A box of pixels, [x0, x1) x [y0, y1).
struct ScreenRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
};

constexpr ScreenRect kWholeScreen{0, 0, kScreenWidth, kScreenHeight};

}  // namespace trivola
