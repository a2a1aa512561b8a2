// What the SDL backend shows: each frame's changed rows painted into the
// window's surface (or a renderer's texture where SDL has no surface), at
// a whole-number scale in a window or mixed at a sharp fractional scale in
// full screen, and only what the surface does not show yet sent.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "platform/backends/sdl/sdl_window_backend.h"
#include "platform/presentation/changed_groups.h"
#include "platform/presentation/changed_rows.h"
#include "platform/presentation/palette_scaler.h"
#include "platform/presentation/sharp_scaler.h"
#include "platform/presentation/shown_changes.h"

namespace trivola {

namespace {

// One pixel value of the window's format: 4 bytes, or 2 on a 16-bit display.
void store_pixel(std::uint8_t* dst, std::uint32_t value, int bytes) {
  if (bytes == 4) {
    std::memcpy(dst, &value, 4);
  } else {
    const auto v16 = static_cast<std::uint16_t>(value);
    std::memcpy(dst, &v16, 2);
  }
}

}  // namespace

void SdlBackend::present(const Framebuffer& fb, const RowSpans& changed) {
  if (!window_) return;
  const RowSpans& rows = have_frame_ ? changed : whole_screen_rows();
  frame_ = &fb;
  have_frame_ = true;
  // What is clickable changes with the screen, under a pointer that may not move.
  show_pointer_shape();
  if (redraw_pending_) {
    redraw_pending_ = false;
    draw(whole_screen_rows(), true);
  } else if (!rows.empty()) {
    draw(rows, false);
  }
}

PictureFit SdlBackend::fit_for(int w, int h) const {
  return fit_picture(w, h, fullscreen() ? ScaleRule::largest : ScaleRule::whole_numbers);
}

std::pair<int, int> SdlBackend::drawing_size() const {
  int w = 0, h = 0;
  if (renderer_) {
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  } else if (const SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
    w = surface->w;
    h = surface->h;
  }
  return {w, h};
}

void SdlBackend::draw(const RowSpans& changed, bool whole) {
  if (renderer_) {
    draw_with_renderer(changed, whole);
    return;
  }
  draw_to_surface(changed, whole);
}

void SdlBackend::update_colors(const SDL_PixelFormat* format) {
  if (format->format == colors_format_id_) return;
  for (int i = 0; i < 16; ++i) {
    const Uint32 rgb = kVgaPalette[static_cast<std::size_t>(i)];
    colors_[static_cast<std::size_t>(i)] =
        SDL_MapRGB(format, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb));
  }
  pairs_ = pixel_pairs(colors_);
  colors_format_id_ = format->format;
}

SDL_Rect SdlBackend::changed_part(const PictureFit& fit, int w, int h, ScreenRect box, bool whole) const {
  if (whole) return SDL_Rect{0, 0, w, h};
  const ScreenRect shown = shown_box(fit, box);
  return SDL_Rect{fit.x + shown.x0, fit.y + shown.y0, shown.x1 - shown.x0, shown.y1 - shown.y0};
}

SDL_Rect SdlBackend::paint(std::uint8_t* pixels, int pitch, const SDL_PixelFormat* format, SDL_Rect target,
                           const PictureFit& fit, ScreenRect box, bool whole) {
  update_colors(format);
  const int bytes = format->BytesPerPixel;
  // The first byte of the window's pixel (x, y).
  auto at = [&](int x, int y) {
    return pixels + static_cast<std::ptrdiff_t>(y - target.y) * pitch + static_cast<std::ptrdiff_t>(x - target.x) * bytes;
  };
  if (whole) {
    box = kWholeScreen;
    // The bars around the picture, black.
    for (int y = target.y; y < target.y + target.h; ++y) {
      const bool picture_row = y >= fit.y && y < fit.y + fit.height;
      for (int x = target.x; x < target.x + target.w; ++x) {
        if (picture_row && x == fit.x) x = fit.x + fit.width;
        if (x >= target.x + target.w) break;
        store_pixel(at(x, y), colors_[0], bytes);
      }
    }
  }
  if (box.empty()) return SDL_Rect{};
  const ScreenRect shown = shown_box(fit, box);
  if (fit.whole()) {
    // Each picture pixel a square: rows scaled once, then copied.
    const int scale = fit.enlarge;
    const int count = box.x1 - box.x0;
    const std::size_t row_bytes = static_cast<std::size_t>(count * scale * bytes);
    for (int y = box.y0; y < box.y1; ++y) {
      std::uint8_t* first = at(fit.x + box.x0 * scale, fit.y + y * scale);
      const std::uint8_t* src = frame_->data() + static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(box.x0);
      scale_row_any(src, count, scale, bytes, colors_, first);
      for (int k = 1; k < scale; ++k) std::memcpy(first + static_cast<std::ptrdiff_t>(k) * pitch, first, row_bytes);
    }
  } else {
    if (!scaler_ || scaler_->fit().width != fit.width || scaler_->fit().height != fit.height) scaler_.emplace(fit);
    const std::size_t row_bytes = static_cast<std::size_t>((shown.x1 - shown.x0) * bytes);
    for (int y = shown.y0; y < shown.y1; ++y) {
      std::uint8_t* dst = at(fit.x + shown.x0, fit.y + y);
      if (y > shown.y0 && scaler_->repeats_row_above(y)) {
        std::memcpy(dst, dst - pitch, row_bytes);
        continue;
      }
      mix_row(dst, format, y, shown.x0, shown.x1);
    }
  }
  return whole ? target : changed_part(fit, 0, 0, box, false);
}

bool SdlBackend::find_unshown_rows(const SDL_Surface* surface, const PictureFit& fit, const RowSpans& changed) {
  // The output pixel that shows a picture pixel's own colour: any at a
  // whole-number scale; at a sharp fractional one from 2 up, the one under
  // the picture pixel's middle, which lies wholly inside it. Between 1 and
  // 2, and below 1, no output pixel is sure to.
  if (!fit.whole() && fit.enlarge < 2) return false;
  update_colors(surface->format);
  const int bytes = surface->format->BytesPerPixel;
  const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
  const std::ptrdiff_t pitch = surface->pitch;
  const PixelColors colors = colors_;
  if (fit.whole() && bytes == 4) {
    // The common window: each picture pixel a square of 32-bit pixels,
    // compared eight at a time.
    const int scale = fit.enlarge;
    const std::uint8_t* const corner = pixels + static_cast<std::ptrdiff_t>(fit.y) * pitch + static_cast<std::ptrdiff_t>(fit.x) * 4;
    changed_rows_.clear();
    changed.for_each([&](int y, int x0, int x1) {
      const std::uint8_t* src = frame_->data() + static_cast<std::size_t>(y) * kScreenWidth;
      const std::uint8_t* row = corner + static_cast<std::ptrdiff_t>(y) * scale * pitch;
      const auto [first, end] = scale == 1 ? changed_groups<1>(src, row, x0, x1, colors, pairs_)
                                           : changed_groups<0>(src, row, x0, x1, colors, pairs_, scale);
      if (first < end) changed_rows_.add(y, first, end);
    });
    return true;
  }
  // The output pixel under each picture pixel's middle: its column here,
  // its row once a row.
  const long long w = fit.width, h = fit.height;
  const ScreenRect box = changed.box();
  std::array<std::ptrdiff_t, kScreenWidth> column{};
  for (int x = box.x0; x < box.x1; ++x)
    column[static_cast<std::size_t>(x)] = static_cast<std::ptrdiff_t>(fit.x + (2 * x + 1) * w / (2 * kScreenWidth)) * bytes;
  auto middle_row = [&](int y) { return pixels + static_cast<std::ptrdiff_t>(fit.y + (2 * y + 1) * h / (2 * kScreenHeight)) * pitch; };
  if (bytes == 4) {
    trivola::unshown_rows(*frame_, changed, [&](int y) {
      return [row = middle_row(y), &column, &colors](int x, int, std::uint8_t index) {
        std::uint32_t have;
        std::memcpy(&have, row + column[static_cast<std::size_t>(x)], 4);
        return have == colors[index & 15];
      };
    }, changed_rows_);
    return true;
  }
  trivola::unshown_rows(*frame_, changed, [&](int y) {
    return [row = middle_row(y), &column, &colors](int x, int, std::uint8_t index) {
      std::uint16_t have;
      std::memcpy(&have, row + column[static_cast<std::size_t>(x)], 2);
      return have == static_cast<std::uint16_t>(colors[index & 15]);
    };
  }, changed_rows_);
  return true;
}

int SdlBackend::paint_changed_rows(SDL_Surface* surface, const PictureFit& fit,
                                   std::array<SDL_Rect, ChangedRows::kMaxRectangles>& sent) {
  std::array<ScreenRect, ChangedRows::kMaxRectangles> rects;
  const int count = changed_rows_.rectangles(rects);
  auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
  const SDL_Rect target{0, 0, surface->w, surface->h};
  for (int i = 0; i < count; ++i) {
    const ScreenRect& r = rects[static_cast<std::size_t>(i)];
    if (fit.whole()) {
      // Only each row's own span: squares of output pixels need no
      // neighbours' colours.
      for (int y = r.y0; y < r.y1; ++y)
        if (changed_rows_.first(y) < changed_rows_.end(y))
          paint(pixels, surface->pitch, surface->format, target, fit,
                ScreenRect{changed_rows_.first(y), y, changed_rows_.end(y), y + 1}, false);
    } else {
      paint_mixed_rows(pixels, surface->pitch, surface->format, fit, shown_box(fit, r));
    }
    sent[static_cast<std::size_t>(i)] = changed_part(fit, 0, 0, r, false);
  }
  return count;
}

void SdlBackend::paint_mixed_rows(std::uint8_t* pixels, int pitch, const SDL_PixelFormat* format, const PictureFit& fit,
                                  const ScreenRect& shown) {
  if (!scaler_ || scaler_->fit().width != fit.width || scaler_->fit().height != fit.height) scaler_.emplace(fit);
  const long long h = fit.height;
  int above_x0 = 0, above_x1 = 0;  // what of the row above was mixed
  for (int y = shown.y0; y < shown.y1; ++y) {
    // Every output pixel of this row that shows anything of a changed
    // picture pixel: the changed spans of the picture rows it covers,
    // through shown_box, which takes in the pixels that mix them with
    // their neighbours. Any other pixel of the row mixes unchanged ones.
    const int first_row = static_cast<int>(y * kScreenHeight / h);
    const int last_row = std::min<int>(kScreenHeight - 1, static_cast<int>(((y + 1) * kScreenHeight - 1) / h));
    int x0 = kScreenWidth, x1 = 0;
    for (int py = first_row; py <= last_row; ++py)
      if (changed_rows_.first(py) < changed_rows_.end(py)) {
        x0 = std::min(x0, changed_rows_.first(py));
        x1 = std::max(x1, changed_rows_.end(py));
      }
    if (x0 >= x1) {
      above_x0 = above_x1 = 0;
      continue;
    }
    const ScreenRect part = shown_box(fit, ScreenRect{x0, first_row, x1, last_row + 1});
    std::uint8_t* dst = pixels + static_cast<std::ptrdiff_t>(fit.y + y) * pitch +
                        static_cast<std::ptrdiff_t>(fit.x + part.x0) * format->BytesPerPixel;
    if (y > shown.y0 && part.x0 == above_x0 && part.x1 == above_x1 && scaler_->repeats_row_above(y)) {
      std::memcpy(dst, dst - pitch, static_cast<std::size_t>((part.x1 - part.x0) * format->BytesPerPixel));
      continue;
    }
    mix_row(dst, format, y, part.x0, part.x1);
    above_x0 = part.x0;
    above_x1 = part.x1;
  }
}

void SdlBackend::mix_row(std::uint8_t* dst, const SDL_PixelFormat* format, int y, int x0, int x1) {
  const int bytes = format->BytesPerPixel;
  // Eight bits a channel (nearly every window): the mixed colour is the
  // pixel value but for its place in the word.
  const bool direct = bytes == 4 && format->Rloss == 0 && format->Gloss == 0 && format->Bloss == 0;
  const bool straight = direct && format->Rshift == 16 && format->Gshift == 8 && format->Bshift == 0;
  if (straight) {
    // The surface's own layout: the scaler writes into it.
    auto* out = reinterpret_cast<std::uint32_t*>(dst);
    scaler_->row(*frame_, y, x0, x1, out);
    if (format->Amask != 0)
      for (int i = 0; i < x1 - x0; ++i) out[i] |= format->Amask;
    return;
  }
  mixed_row_.resize(static_cast<std::size_t>(scaler_->fit().width));
  scaler_->row(*frame_, y, x0, x1, mixed_row_.data());
  for (int i = 0; i < x1 - x0; ++i, dst += bytes) {
    const std::uint32_t rgb = mixed_row_[static_cast<std::size_t>(i)];
    const auto r = static_cast<Uint8>(rgb >> 16), g = static_cast<Uint8>(rgb >> 8), b = static_cast<Uint8>(rgb);
    const std::uint32_t value =
        direct ? (static_cast<std::uint32_t>(r) << format->Rshift) | (static_cast<std::uint32_t>(g) << format->Gshift) |
                     (static_cast<std::uint32_t>(b) << format->Bshift) | format->Amask
               : SDL_MapRGB(format, r, g, b);
    store_pixel(dst, value, bytes);
  }
}

void SdlBackend::draw_to_surface(const RowSpans& changed, bool whole) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;  // nothing to draw on until the next resize
  // A new surface (after a resize SDL hands out another) holds nothing yet.
  if (surface != drawn_surface_ || surface->w != drawn_w_ || surface->h != drawn_h_ ||
      surface->format->format != colors_format_id_) {
    drawn_surface_ = surface;
    drawn_w_ = surface->w;
    drawn_h_ = surface->h;
    whole = true;
  }
  if (!whole && changed.empty()) return;
  if (!scalable_pixel_bytes(surface->format->BytesPerPixel)) return;  // start() drew such windows through a renderer
  const PictureFit fit = fit_for(surface->w, surface->h);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  std::array<SDL_Rect, ChangedRows::kMaxRectangles> sent;
  int count = 0;
  if (whole) {
    sent[0] = paint(static_cast<std::uint8_t*>(surface->pixels), surface->pitch, surface->format,
                    SDL_Rect{0, 0, surface->w, surface->h}, fit, kWholeScreen, true);
    count = 1;
  } else if (find_unshown_rows(surface, fit, changed)) {
    count = paint_changed_rows(surface, fit, sent);
  } else {
    sent[0] = paint(static_cast<std::uint8_t*>(surface->pixels), surface->pitch, surface->format,
                    SDL_Rect{0, 0, surface->w, surface->h}, fit, changed.box(), false);
    count = 1;
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (whole) {
    SDL_UpdateWindowSurface(window_);
    return;
  }
  // Only what differs: the display copies these rectangles alone.
  int kept = 0;
  for (int i = 0; i < count; ++i)
    if (sent[static_cast<std::size_t>(i)].w > 0 && sent[static_cast<std::size_t>(i)].h > 0)
      sent[static_cast<std::size_t>(kept++)] = sent[static_cast<std::size_t>(i)];
  if (kept > 0) SDL_UpdateWindowSurfaceRects(window_, sent.data(), kept);
}

void SdlBackend::draw_with_renderer(const RowSpans& changed, bool whole) {
  const auto [w, h] = drawing_size();
  if (w <= 0 || h <= 0) return;
  if (!texture_ || w != texture_w_ || h != texture_h_) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, texture_format_->format, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture_) return;
    texture_w_ = w;
    texture_h_ = h;
    whole = true;
  }
  if (!whole && changed.empty()) return;
  if (whole && (SDL_GetWindowFlags(window_) & SDL_WINDOW_OPENGL) != 0) {
    // Let go of the OpenGL context, so that the renderer binds it again to
    // the window: an OpenGL that draws in software (Mesa's) learns the
    // window's size only then, and SDL binds it again only when the size
    // it knows changes. Full screen is set before the window shows, where
    // SDL knows the new size at once and the window has it only later: the
    // renderer kept drawing at the size the window had when it was made (a
    // picture 120 pixels too high on a 1080-line screen).
    SDL_GL_MakeCurrent(window_, nullptr);
  }
  const PictureFit fit = fit_for(w, h);
  const ScreenRect box = whole ? kWholeScreen : changed.box();
  // Locked pixels hold nothing of their own: only the part written is locked.
  const SDL_Rect part = changed_part(fit, w, h, box, whole);
  void* pixels = nullptr;
  int pitch = 0;
  if (part.w <= 0 || part.h <= 0 || SDL_LockTexture(texture_, &part, &pixels, &pitch) != 0) return;
  paint(static_cast<std::uint8_t*>(pixels), pitch, texture_format_, part, fit, box, whole);
  SDL_UnlockTexture(texture_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

}  // namespace trivola
