// What a picture shown smoothly at w x h output pixels must look like,
// worked out from areas alone: an output pixel takes each picture pixel's
// colour in proportion to the part of it that pixel covers. The scaler's
// edge pixels are checked against this, in the unit tests and on a full
// screen read back from the X server.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/drawing/framebuffer.h"

namespace trivola::test {

class CoverageMix {
 public:
  // The 640x480 picture shown at shown_w x shown_h output pixels.
  CoverageMix(int shown_w, int shown_h);

  // Output pixel (x, y)'s red, green and blue, each 0-255 and unrounded.
  std::array<double, 3> colour(const Framebuffer& picture, int x, int y) const;
  // Whether output pixel (x, y) covers more than one picture pixel.
  bool on_edge(int x, int y) const;

 private:
  struct Share {
    int pixel;    // the picture pixel's column or row
    double part;  // the share of the output pixel it covers, 0-1
  };
  static std::vector<std::vector<Share>> axis(int source, int shown);

  std::vector<std::vector<Share>> columns_, rows_;
};

// The first output pixel of the picture shown at shown_w x shown_h whose
// colour, `shown(x, y)` as 0xRRGGBB, is more than `tolerance` off its
// coverage mix in a channel; empty when there is none.
std::string coverage_problem(const Framebuffer& picture, int shown_w, int shown_h,
                             const std::function<std::uint32_t(int x, int y)>& shown, double tolerance);

}  // namespace trivola::test
