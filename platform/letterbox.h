// Where the 640x480 picture sits in a surface of w x h pixels: the largest
// integer scale that fits, centred, the rest black. A surface smaller than
// the picture shows its top-left part at scale 1.
#pragma once

#include <algorithm>

#include "platform/framebuffer.h"

namespace trivola {

struct Letterbox {
  int scale = 1;
  int x = 0;  // the picture's top-left corner in the surface
  int y = 0;
  int columns = kScreenWidth;  // source columns and rows that are visible
  int rows = kScreenHeight;
};

inline Letterbox letterbox(int w, int h) {
  Letterbox p;
  p.scale = std::max(1, std::min(w / kScreenWidth, h / kScreenHeight));
  p.x = std::max(0, (w - kScreenWidth * p.scale) / 2);
  p.y = std::max(0, (h - kScreenHeight * p.scale) / 2);
  p.columns = std::max(0, std::min(kScreenWidth, (w - p.x) / p.scale));
  p.rows = std::max(0, std::min(kScreenHeight, (h - p.y) / p.scale));
  return p;
}

}  // namespace trivola
