// The frame as the page's canvas holds it, and what of a new frame the
// page must be given. Plain C++, built natively too, so that the tests
// hold it to the frames it is given.
//
// The page copies RGBA pixels out of the module's memory, box by box:
// into its 640x480 canvas, then, scaled, onto the one on the screen. Both
// copies cost by the pixel, and so does converting palette indices to
// RGBA, so only what differs from what the page has is converted and
// given. A new screen (the credits after the menu) is marked changed
// whole, but differs only where either has its texts: a few percent of
// the pixels, in bands of rows.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/drawing/framebuffer.h"

namespace trivola {

class PageFrame {
 public:
  // The most boxes one frame is given in; a frame that differs in more
  // bands has its last ones merged.
  static constexpr int kMostBoxes = 16;
  // Bands of changed rows closer than this are given as one box: each box
  // costs the page two calls into the canvas, a few rows of pixels' worth.
  static constexpr int kRowsBetweenBoxes = 8;

  // The part of `fb` within the spans of `changed` (each row's, as the
  // drawing calls marked them) that differs from what the page was given
  // last, as boxes of whole eights of pixels along a row, in order from
  // the top; none when nothing differs. The first update gives the whole
  // screen: the page's canvas may hold anything then (a run before this
  // one). The boxes' pixels are in rgba() from then on.
  std::span<const ScreenRect> update(const Framebuffer& fb, const RowSpans& changed);

  // The frame as the page has it: RGBA bytes, R first, alpha opaque.
  const std::uint32_t* rgba() const { return rgba_.data(); }

 private:
  // What the page was given, as palette indices: a row is compared with
  // it eight pixels at a time, where comparing with the RGBA frame would
  // cost a palette lookup a pixel, as much as converting.
  Framebuffer shown_{};
  std::array<std::uint32_t, kScreenWidth * kScreenHeight> rgba_{};
  std::array<ScreenRect, kMostBoxes> boxes_{};
  bool given_ = false;
};

}  // namespace trivola
