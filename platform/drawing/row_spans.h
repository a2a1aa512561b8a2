// A span of columns for each row of the screen: what the drawing calls
// wrote since the frame was last shown, what may differ from a clear, what
// differs from what a backend shows. Two 16-bit numbers a row (1.9 KiB), so
// that a change is known row by row without a second copy of the screen.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/drawing/screen_size.h"

namespace trivola {

class RowSpans {
 public:
  RowSpans() {
    first_.fill(kScreenWidth);
    end_.fill(0);
  }

  // No row touched. Only the rows that were are reset, so that forgetting a
  // few rows costs a few rows.
  void clear() {
    if (top_ >= bottom_) return;
    std::fill(first_.begin() + top_, first_.begin() + bottom_, static_cast<std::int16_t>(kScreenWidth));
    std::fill(end_.begin() + top_, end_.begin() + bottom_, static_cast<std::int16_t>(0));
    top_ = kScreenHeight;
    bottom_ = 0;
  }

  // Pixels x0 .. x1 - 1 of row y (x0 < x1, within the screen); a row given
  // twice keeps the span covering both.
  void add(int y, int x0, int x1) {
    const auto i = static_cast<std::size_t>(y);
    first_[i] = std::min(first_[i], static_cast<std::int16_t>(x0));
    end_[i] = std::max(end_[i], static_cast<std::int16_t>(x1));
    top_ = std::min(top_, y);
    bottom_ = std::max(bottom_, y + 1);
  }

  // Columns x0 .. x1 - 1 of every row of y0 .. y1 - 1 (within the screen).
  void add_box(const ScreenRect& box) {
    if (box.empty()) return;
    for (int y = box.y0; y < box.y1; ++y) {
      const auto i = static_cast<std::size_t>(y);
      first_[i] = std::min(first_[i], static_cast<std::int16_t>(box.x0));
      end_[i] = std::max(end_[i], static_cast<std::int16_t>(box.x1));
    }
    top_ = std::min(top_, box.y0);
    bottom_ = std::max(bottom_, box.y1);
  }

  // Rows y0 .. y0 + count - 1, row y0 + i from cx - half[i] to cx + half[i]
  // (a disc's rows, within the screen).
  void add_centred(int y0, int count, int cx, const std::int16_t* half) {
    if (count <= 0) return;
    std::int16_t* const first = first_.data() + y0;
    std::int16_t* const end = end_.data() + y0;
    for (int i = 0; i < count; ++i) {
      first[i] = std::min(first[i], static_cast<std::int16_t>(cx - half[i]));
      end[i] = std::max(end[i], static_cast<std::int16_t>(cx + half[i] + 1));
    }
    top_ = std::min(top_, y0);
    bottom_ = std::max(bottom_, y0 + count);
  }

  // Every row's span of `other` too.
  void add_spans(const RowSpans& other) {
    for (int y = other.top_; y < other.bottom_; ++y) {
      const auto i = static_cast<std::size_t>(y);
      first_[i] = std::min(first_[i], other.first_[i]);
      end_[i] = std::max(end_[i], other.end_[i]);
    }
    if (other.empty()) return;
    top_ = std::min(top_, other.top_);
    bottom_ = std::max(bottom_, other.bottom_);
  }

  bool empty() const { return top_ >= bottom_; }
  // Row y's span [first(y), end(y)); first(y) >= end(y) when it is untouched.
  int first(int y) const { return first_[static_cast<std::size_t>(y)]; }
  int end(int y) const { return end_[static_cast<std::size_t>(y)]; }
  // The touched rows lie in [top(), bottom()).
  int top() const { return top_; }
  int bottom() const { return bottom_; }

  // The box of every span; empty when none.
  ScreenRect box() const {
    ScreenRect b{kScreenWidth, top_, 0, bottom_};
    for (int y = top_; y < bottom_; ++y) {
      b.x0 = std::min(b.x0, first(y));
      b.x1 = std::max(b.x1, end(y));
    }
    return b.empty() ? ScreenRect{} : b;
  }

  // fn(y, first, end) for each touched row, from the top.
  template <typename Fn>
  void for_each(Fn&& fn) const {
    for (int y = top_; y < bottom_; ++y)
      if (first(y) < end(y)) fn(y, first(y), end(y));
  }

 private:
  std::array<std::int16_t, kScreenHeight> first_;
  std::array<std::int16_t, kScreenHeight> end_;
  int top_ = kScreenHeight;
  int bottom_ = 0;
};

// Every row of `box`, whole.
inline RowSpans rows_of_box(const ScreenRect& box) {
  RowSpans rows;
  rows.add_box(box);
  return rows;
}

// Every row whole.
inline const RowSpans& whole_screen_rows() {
  static const RowSpans all = rows_of_box(kWholeScreen);
  return all;
}

}  // namespace trivola
