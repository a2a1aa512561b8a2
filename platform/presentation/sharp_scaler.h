// Where the 640x480 picture sits in an area of w x h output pixels, and the
// colours it takes there: the largest scale that fits, centred, kept sharp.
//
// At a whole-number scale every picture pixel becomes a square of output
// pixels (palette_scaler.h writes those). At any other scale from 2 up the
// picture is shown as if enlarged by the next whole number (nearest
// neighbour) and then reduced smoothly to its size: an output pixel takes
// the colours of the picture pixels it covers, in proportion to the part of
// it each covers. So an output pixel wholly inside a picture pixel is that
// pixel's palette colour exactly, only those that straddle an edge between
// two picture pixels mix the two, and the middle of every picture pixel is
// exact; a smooth enlargement of the 640x480 picture itself would blur
// every pixel instead. Between 1 and 2 a picture pixel is too small to
// have an inside of its own: mixing would leave some picture pixels no
// exact output pixel at all, so there each output pixel is the picture
// pixel under its middle (nearest neighbour; pixels one or two output
// pixels wide). Below 1 the picture is reduced smoothly. Every backend
// places, scales and maps clicks through this one rule; the browser lets
// its own smooth reduction of the enlarged picture do the mixing.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/drawing/framebuffer.h"

namespace trivola {

enum class ScaleRule {
  whole_numbers,  // the largest whole-number scale that fits (a window)
  largest,        // the largest scale that fits, fractions too (full screen)
};

struct PictureFit {
  int x = 0;  // the picture's top-left corner in the area
  int y = 0;
  int width = kScreenWidth;  // the size it is shown at, in output pixels
  int height = kScreenHeight;
  // The whole number the picture is enlarged by before it is reduced
  // smoothly to width x height: the scale rounded up from 2 on, else 1.
  int enlarge = 1;

  // No reduction at all: each picture pixel is an enlarge x enlarge square.
  bool whole() const { return width == kScreenWidth * enlarge && height == kScreenHeight * enlarge; }
};

// The picture in a w x h area by `rule`, centred. The whole-number rule
// falls back on the largest scale where even scale 1 does not fit, so the
// whole picture always shows.
PictureFit fit_picture(int w, int h, ScaleRule rule);

// The picture pixel shown at output pixel (x, y) of the area (the one under
// its centre); nothing on the bars around the picture.
std::optional<std::pair<int, int>> picture_pixel_at(const PictureFit& fit, int x, int y);

// The output pixels, relative to the fit's corner, that show anything of
// the picture's `box`.
ScreenRect shown_box(const PictureFit& fit, const ScreenRect& box);

// The colours of the picture at a fit that is not whole(): for each output
// pixel, which picture pixels it covers and how much of it each covers.
class SharpScaler {
 public:
  explicit SharpScaler(const PictureFit& fit);

  const PictureFit& fit() const { return fit_; }

  // Output pixels x0 .. x1 - 1 of output row y (relative to the fit's
  // corner) as 0xRRGGBB, into out[0 .. x1 - x0).
  void row(const Framebuffer& picture, int y, int x0, int x1, std::uint32_t* out) const;

  // Whether output row y (y > 0) covers the same picture rows as the row
  // above, in the same shares, and so is the same: copying it is cheaper.
  bool repeats_row_above(int y) const;

 private:
  // One picture pixel's share of an output pixel, in 256ths.
  struct Tap {
    std::uint16_t index;
    std::uint16_t weight;
  };
  // The taps of output pixel i along one axis are taps[first[i] .. first[i + 1]).
  struct Axis {
    std::vector<int> first;
    std::vector<Tap> taps;
  };
  static Axis make_axis(int source, int shown);
  void plan_blocks();
  template <int kBlock>
  void row_of_blocks(const std::uint8_t* line, int x0, int x1, std::uint32_t* out) const;
  void mixed_row(const Framebuffer& picture, int y, int x0, int x1, std::uint32_t* out) const;

  PictureFit fit_;
  Axis columns_;
  Axis rows_;
  // From scale 1 up each output pixel covers one picture pixel or two
  // neighbours along each axis, so a row is made of the colours of its
  // picture columns and of the edges between them, each worked out once:
  // output pixel x shows the one pick_[x] names, picture column i's own
  // colour (i) or the mix on the edge to its right (kScreenWidth + i).
  bool enlarged_ = false;
  bool has_edges_ = false;  // some output pixel straddles two picture columns
  std::vector<std::uint16_t> pick_;
  // Picture column i's share of the output pixel on its right edge, in
  // 256ths, once for each byte of its colour (256: no pixel straddles it).
  std::vector<std::uint16_t> edge_share_;
  // In a row that comes from one picture row, picture column i's output
  // pixels (its own colour, then the edge to its right if one is
  // straddled) depend only on its colour and the next column's: they are
  // made once for each pair of colours and each kind of column (how many
  // pixels, what share at the edge), block_ colours a block, and copied.
  // block_ is 0 where the kinds would need too large a table. Column i's
  // kind's first block is at blocks_[block_table_[i]], its first output
  // pixel block_start_[i] (and block_start_[kScreenWidth] is the width).
  int block_ = 0;
  std::vector<std::uint32_t> blocks_;
  std::vector<std::uint32_t> block_table_, block_start_;
  // A row mixing two picture rows with the upper one's share w finds every
  // pair of colours mixed at row_pairs_[pairs_at_[w] ...] (-1: mixed when
  // needed, for fits with too many shares to keep).
  std::vector<int> pairs_at_;
  std::vector<std::uint32_t> row_pairs_;
};

}  // namespace trivola
