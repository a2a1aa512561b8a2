#include "platform/backends/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "platform/backends/sdl/sdl_keys.h"
#include "platform/backends/sdl/sdl_video.h"
#include "platform/backends/sdl/sdl_x11.h"
#include "platform/files/standard_streams.h"
#include "platform/pointer.h"
#include "platform/presentation/changed_groups.h"
#include "platform/presentation/changed_rows.h"
#include "platform/presentation/palette_scaler.h"
#include "platform/presentation/sharp_scaler.h"
#include "platform/presentation/shown_changes.h"

namespace trivola {

namespace {

// The desktop's usable area (without panels), when SDL knows it.
std::optional<SDL_Rect> usable_area() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return std::nullopt;
  return usable;
}

// The window's scale: the one asked for, unless its window would not fit
// the desktop, and otherwise the largest whole number that fits.
int window_scale(int asked) {
  const auto usable = usable_area();
  if (!usable) return asked > 0 ? asked : 1;
  const int fits = std::max(1, std::min(usable->w / kScreenWidth, usable->h / kScreenHeight));
  if (asked <= 0) return fits;
  if (asked > fits) {
    char line[160];
    std::snprintf(line, sizeof line, "--scale %d needs a %dx%d window, larger than the screen's %dx%d; using %d", asked,
                  kScreenWidth * asked, kScreenHeight * asked, usable->w, usable->h, fits);
    print_error(line);
    return fits;
  }
  return asked;
}

// One pixel value of the window's format: 4 bytes, or 2 on a 16-bit display.
void store_pixel(std::uint8_t* dst, std::uint32_t value, int bytes) {
  if (bytes == 4) {
    std::memcpy(dst, &value, 4);
  } else {
    const auto v16 = static_cast<std::uint16_t>(value);
    std::memcpy(dst, &v16, 2);
  }
}

// The icon the front end gave the program, if any.
void set_icon(SDL_Window* window) {
  const ProgramIcon& given = window_icon();
  if (given.size <= 0 || given.argb.size() != static_cast<std::size_t>(given.size) * static_cast<std::size_t>(given.size))
    return;
  // The surface borrows the pixels; SDL_SetWindowIcon copies them.
  void* pixels = const_cast<std::uint32_t*>(given.argb.data());
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, given.size, given.size, 32, given.size * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

class SdlBackend final : public Backend {
 public:
  explicit SdlBackend(const WindowOptions& options) : options_(options) {}

  // The backend lives until the process ends (the core drops it only on
  // its way to exit), and the system then closes the window and the
  // display connections. SDL is deliberately not shut down by hand: on X11
  // an event that arrives while SDL waits makes it send itself a wake-up
  // message over a second connection, and destroying the window before the
  // server has handled that message is a fatal X error, which would turn
  // exit status 0 into 1. Nor could the window be closed once the display
  // is gone: Xlib ends the process from inside its error handler, and
  // closing would wait for a server that no longer answers.
  ~SdlBackend() override = default;

  bool start(std::string& error) override;
  void present(const Framebuffer& fb, const RowSpans& changed) override;
  void wait_until(std::optional<SteadyTime> deadline) override;
  std::optional<int> end_requested() const override { return end_status_; }
  bool real_time() const override { return true; }

 private:
  void handle(const SDL_Event& event);
  void handle_window_event(const SDL_WindowEvent& event);
  void handle_button(const SDL_MouseButtonEvent& event);
  std::pair<int, int> picture_point(int x, int y) const;
  void show_pointer_shape();
  void toggle_fullscreen();
  void enter_fullscreen();
  void leave_fullscreen();
  bool fullscreen() const;
  // Where the picture sits in w x h pixels: the largest sharp scale in full
  // screen, the largest whole-number one in a window.
  PictureFit fit_for(int w, int h) const;
  // The size in pixels of what the window shows; 0 x 0 when there is none.
  std::pair<int, int> drawing_size() const;
  // Draws the spans of `changed` of the last frame; the whole window, bars
  // included, when `whole` is set.
  void draw(const RowSpans& changed, bool whole);
  void draw_to_surface(const RowSpans& changed, bool whole);
  void draw_with_renderer(const RowSpans& changed, bool whole);
  // Of each row's span of `changed`, the part that the surface, drawn at
  // `fit`, does not show yet, into changed_rows_; false where the surface
  // cannot tell (no output pixel sure to show a picture pixel's own colour).
  bool find_unshown_rows(const SDL_Surface* surface, const PictureFit& fit, const RowSpans& changed);
  // Paints what changed_rows_ holds; the rectangles of the surface to send.
  int paint_changed_rows(SDL_Surface* surface, const PictureFit& fit, std::array<SDL_Rect, ChangedRows::kMaxRectangles>& sent);
  // Mixes again, of output rows shown.y0 .. shown.y1 - 1 at a fractional
  // fit, the pixels that show a picture pixel changed_rows_ holds.
  void paint_mixed_rows(std::uint8_t* pixels, int pitch, const SDL_PixelFormat* format, const PictureFit& fit,
                        const ScreenRect& shown);
  // Output pixels x0 .. x1 - 1 of output row y, mixed by scaler_, written
  // at dst in `format`.
  void mix_row(std::uint8_t* dst, const SDL_PixelFormat* format, int y, int x0, int x1);
  // Writes `box` of the frame at `fit` into `pixels` of `format`, `pitch`
  // bytes a row, which hold the part `target` of the drawing (its first
  // byte is the target's top-left pixel). Returns the part written.
  SDL_Rect paint(std::uint8_t* pixels, int pitch, const SDL_PixelFormat* format, SDL_Rect target,
                 const PictureFit& fit, ScreenRect box, bool whole);
  // The part of a w x h drawing that `box` (or everything) changes.
  SDL_Rect changed_part(const PictureFit& fit, int w, int h, ScreenRect box, bool whole) const;
  void update_colors(const SDL_PixelFormat* format);
  void redraw_if_pending();
  bool start_renderer(std::string& error);

  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  // Used only where SDL has no window surface of its own (some platforms
  // without a native software framebuffer).
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;  // as large as what the renderer shows
  int texture_w_ = 0;
  int texture_h_ = 0;
  SDL_PixelFormat* texture_format_ = nullptr;

  // The frame on screen, read again on expose and resize: the platform
  // draws nothing between a present and the waits that handle those.
  const Framebuffer* frame_ = nullptr;
  bool have_frame_ = false;
  bool redraw_pending_ = false;

  // The surface last drawn on, and its pixel values of the 16 colours.
  const SDL_Surface* drawn_surface_ = nullptr;
  int drawn_w_ = 0;
  int drawn_h_ = 0;
  Uint32 colors_format_id_ = 0;
  PixelColors colors_{};
  PixelPairs pairs_{};
  // Mixes colours at fractional scales, for the fit it was made for.
  std::optional<SharpScaler> scaler_;
  std::vector<std::uint32_t> mixed_row_;
  // What of the last frame differs from the surface, row by row.
  ChangedRows changed_rows_;

  // Full screen done by the program itself, there being no window manager
  // to do it; and where the window was before full screen, to put it back.
  bool own_fullscreen_ = false;
  bool was_bordered_ = true;
  std::optional<SDL_Rect> windowed_;

  SdlKeys keys_;
  std::optional<int> end_status_;

  SDL_Cursor* hand_cursor_ = nullptr;
  PointerShape shape_shown_ = PointerShape::arrow;
};

bool SdlBackend::start(std::string& error) {
  // Window surface only: no GL context (it would multiply the memory used)
  // for a picture that an integer-scaled copy shows exactly.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Ctrl-C in the window is a key; signals keep their usual meaning.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Sizes in real pixels on Windows too, so the integer scale stays sharp
  // instead of being stretched again by the system.
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  // Leave the screen saver alone while the game sits in a menu.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // A click that also gives the window the focus is still a click: SDL
  // would drop one that comes within moments of the focus (X11 does so),
  // and a player's first click on the menu would be lost.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (!start_sdl_video(error)) return false;

  const int scale = window_scale(options_.scale);
  // Hidden until its way of drawing is settled: a renderer may have to
  // recreate the window. Full screen, when asked for, comes before it shows,
  // and from the window it leaves for.
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(window_title().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kScreenWidth * scale, kScreenHeight * scale, flags);
  if (!window_) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kScreenWidth, kScreenHeight);
  set_icon(window_);

  // A display of another depth (8 or 24 bits per pixel, seldom seen now)
  // is left to SDL's own conversion, through a renderer; asked before the
  // surface exists, since a window drawn on through its surface may not
  // take a renderer.
  const bool surface_fits = scalable_pixel_bytes(SDL_BYTESPERPIXEL(SDL_GetWindowPixelFormat(window_)));
  if ((!surface_fits || !SDL_GetWindowSurface(window_)) && !start_renderer(error)) return false;
  if (options_.fullscreen) enter_fullscreen();
  SDL_ShowWindow(window_);
  hand_cursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);

  // Text input is what gives characters; it is on by default on desktops,
  // but an earlier SDL_StopTextInput (or a platform default) may have left
  // it off.
  if (!SDL_IsTextInputActive()) SDL_StartTextInput();
  redraw_pending_ = true;
  return true;
}

bool SdlBackend::start_renderer(std::string& error) {
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  texture_format_ = SDL_AllocFormat(SDL_PIXELFORMAT_RGB888);
  if (!renderer_ || !texture_format_) {
    error = SDL_GetError();
    return false;
  }
  return true;
}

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

bool SdlBackend::fullscreen() const {
  return own_fullscreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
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

void SdlBackend::wait_until(std::optional<SteadyTime> deadline) {
  if (!window_) return;
  SDL_Event event;
  int got = SDL_PollEvent(&event);
  if (!got) {
    if (!deadline) {
      got = SDL_WaitEvent(&event);
      if (!got) {
        // Without events the program can neither be played nor closed.
        print_error(std::string("lost the window's events: ") + SDL_GetError());
        end_status_ = 1;
        return;
      }
    } else {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
      if (left.count() >= 1) {
        got = SDL_WaitEventTimeout(&event, static_cast<int>(left.count()));
      } else {
        // SDL waits in whole milliseconds; the rest is slept exactly.
        std::this_thread::sleep_until(*deadline);
      }
    }
  }
  if (got) handle(event);
  while (!end_status_ && SDL_PollEvent(&event)) handle(event);
  redraw_if_pending();
}

void SdlBackend::redraw_if_pending() {
  if (redraw_pending_ && have_frame_) {
    redraw_pending_ = false;
    draw(whole_screen_rows(), true);
  }
}

void SdlBackend::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: end_status_ = 0; return;
    case SDL_WINDOWEVENT: handle_window_event(event.window); return;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: redraw_pending_ = true; return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: handle_button(event.button); return;
    case SDL_MOUSEMOTION: {
      const auto [x, y] = picture_point(event.motion.x, event.motion.y);
      pointer_moved(x, y);
      show_pointer_shape();
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT: {
      const KeyOutcome outcome = keys_.feed(event);
      if (outcome.toggle_fullscreen) toggle_fullscreen();
      if (keys_from_user()) {
        for (const KeyPress& press : outcome.presses) push_key_press(press);
      }
      return;
    }
    default: return;
  }
}

void SdlBackend::handle_window_event(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: end_status_ = 0; return;
    case SDL_WINDOWEVENT_LEAVE:
      pointer_moved(kOffPicture, kOffPicture);
      show_pointer_shape();
      return;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: redraw_pending_ = true; return;
    default: return;
  }
}

// Window coordinates to the picture's, through the fit it is drawn at;
// kOffPicture for the black bars.
std::pair<int, int> SdlBackend::picture_point(int x, int y) const {
  constexpr std::pair off{kOffPicture, kOffPicture};
  int window_w = 0, window_h = 0;
  SDL_GetWindowSize(window_, &window_w, &window_h);
  const auto [w, h] = drawing_size();
  if (w <= 0 || h <= 0 || window_w <= 0 || window_h <= 0) return off;
  // Events come in window points; the drawing may have more pixels (HiDPI).
  const auto px = static_cast<int>(static_cast<long long>(x) * w / window_w);
  const auto py = static_cast<int>(static_cast<long long>(y) * h / window_h);
  return picture_pixel_at(fit_for(w, h), px, py).value_or(off);
}

void SdlBackend::handle_button(const SDL_MouseButtonEvent& event) {
  // Touch screens send the left button too. The wheel has events of its
  // own, which are nothing here.
  const PointerButton button = event.button == SDL_BUTTON_LEFT ? PointerButton::main : PointerButton::other;
  const auto [x, y] = picture_point(event.x, event.y);
  if (event.type == SDL_MOUSEBUTTONDOWN) {
    pointer_down(x, y, button);
  } else {
    pointer_up(x, y, button);
  }
}

void SdlBackend::show_pointer_shape() {
  const PointerShape shape = pointer_shape();
  if (!hand_cursor_ || shape == shape_shown_) return;
  shape_shown_ = shape;
  SDL_SetCursor(shape == PointerShape::hand ? hand_cursor_ : SDL_GetDefaultCursor());
}

void SdlBackend::toggle_fullscreen() {
  if (fullscreen()) {
    leave_fullscreen();
  } else {
    enter_fullscreen();
  }
  redraw_pending_ = true;
}

void SdlBackend::enter_fullscreen() {
  SDL_Rect windowed;
  SDL_GetWindowPosition(window_, &windowed.x, &windowed.y);
  SDL_GetWindowSize(window_, &windowed.w, &windowed.h);
  windowed_ = windowed;
  if (x11_window_manager_does_fullscreen(window_).value_or(true)) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  // Nobody would answer a request: the window covers its screen itself.
  SDL_Rect screen;
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) != 0) return;
  own_fullscreen_ = true;
  was_bordered_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_BORDERLESS) == 0;
  SDL_SetWindowBordered(window_, SDL_FALSE);
  SDL_SetWindowPosition(window_, screen.x, screen.y);
  SDL_SetWindowSize(window_, screen.w, screen.h);
  SDL_RaiseWindow(window_);
}

void SdlBackend::leave_fullscreen() {
  const auto windowed = std::exchange(windowed_, std::nullopt);
  if (!own_fullscreen_) {
    // The window manager puts the window back as it was.
    SDL_SetWindowFullscreen(window_, 0);
    return;
  }
  own_fullscreen_ = false;
  SDL_SetWindowBordered(window_, was_bordered_ ? SDL_TRUE : SDL_FALSE);
  if (windowed) {
    SDL_SetWindowSize(window_, windowed->w, windowed->h);
    SDL_SetWindowPosition(window_, windowed->x, windowed->y);
  }
}

}  // namespace

std::unique_ptr<Backend> make_sdl_backend(const WindowOptions& options) {
  return std::make_unique<SdlBackend>(options);
}

}  // namespace trivola
