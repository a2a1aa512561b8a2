#include "platform/backends/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "platform/backends/sdl/sdl_keys.h"
#include "platform/backends/sdl/sdl_video.h"
#include "platform/click_regions.h"
#include "platform/icon.h"
#include "platform/letterbox.h"
#include "platform/palette_scaler.h"

namespace trivola {

namespace {

constexpr const char* kTitle = "TRIVOLA 4";

// The largest integer scale whose window fits the desktop's usable area.
int fitting_scale() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  return std::max(1, std::min(usable.w / kScreenWidth, usable.h / kScreenHeight));
}

constexpr ScreenRect kWholeScreen{0, 0, kScreenWidth, kScreenHeight};

// The program's icon, the same drawing as the installed ones, at a size
// that panels and window switchers can shrink from.
constexpr int kWindowIconSize = 64;

void set_icon(SDL_Window* window) {
  std::vector<std::uint32_t> pixels = icon_argb(kWindowIconSize);
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kWindowIconSize, kWindowIconSize, 32,
                                                         kWindowIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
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
  void present(const Framebuffer& fb, const ScreenRect& changed) override;
  void wait_until(std::optional<SteadyTime> deadline) override;
  std::optional<int> end_requested() const override { return end_status_; }
  bool has_keyboard() const override { return options_.keyboard; }
  bool real_time() const override { return true; }

 private:
  void handle(const SDL_Event& event);
  void handle_window_event(const SDL_WindowEvent& event);
  void handle_button(const SDL_MouseButtonEvent& event);
  std::optional<std::pair<int, int>> picture_point(int x, int y) const;
  void update_cursor(int x, int y);
  void update_cursor_if_regions_changed();
  void toggle_fullscreen();
  // Draws `box` of the last frame; the whole window, bars included, when
  // `whole` is set.
  void draw(ScreenRect box, bool whole);
  void draw_to_surface(ScreenRect box, bool whole);
  void redraw_if_pending();
  void draw_with_renderer();
  bool start_renderer(std::string& error);

  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  // Used only where SDL has no window surface of its own (some platforms
  // without a native software framebuffer).
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;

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

  SdlKeys keys_;
  std::optional<int> end_status_;

  // The main button's press, in picture coordinates, until it is released:
  // a click is a release near the press, on the same region.
  std::optional<std::pair<int, int>> pressed_at_;
  SDL_Cursor* hand_cursor_ = nullptr;
  bool hand_shown_ = false;
  std::uint64_t cursor_regions_version_ = ~std::uint64_t{0};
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

  const int scale = options_.scale > 0 ? options_.scale : fitting_scale();
  // Hidden until its way of drawing is settled: a renderer may have to
  // recreate the window.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth * scale,
                             kScreenHeight * scale, flags);
  if (!window_) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kScreenWidth, kScreenHeight);
  set_icon(window_);

  if (!SDL_GetWindowSurface(window_) && !start_renderer(error)) return false;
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
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) {
    error = SDL_GetError();
    return false;
  }
  SDL_RenderSetLogicalSize(renderer_, kScreenWidth, kScreenHeight);
  SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                               kScreenHeight);
  if (!texture_) {
    error = SDL_GetError();
    return false;
  }
  return true;
}

void SdlBackend::present(const Framebuffer& fb, const ScreenRect& changed) {
  if (!window_) return;
  const ScreenRect box = have_frame_ ? changed : kWholeScreen;
  frame_ = &fb;
  have_frame_ = true;
  // What is clickable changes with the screen, under a pointer that may not move.
  update_cursor_if_regions_changed();
  if (redraw_pending_) {
    redraw_pending_ = false;
    draw(kWholeScreen, true);
  } else if (!box.empty()) {
    draw(box, false);
  }
}

void SdlBackend::draw(ScreenRect box, bool whole) {
  if (renderer_) {
    draw_with_renderer();
    return;
  }
  draw_to_surface(box, whole);
}

void SdlBackend::draw_to_surface(ScreenRect box, bool whole) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;  // nothing to draw on until the next resize
  // A new surface (after a resize SDL hands out another) holds nothing yet.
  if (surface != drawn_surface_ || surface->w != drawn_w_ || surface->h != drawn_h_ ||
      surface->format->format != colors_format_id_) {
    for (int i = 0; i < 16; ++i) {
      const Uint32 rgb = kVgaPalette[static_cast<std::size_t>(i)];
      colors_[static_cast<std::size_t>(i)] = SDL_MapRGB(surface->format, static_cast<Uint8>(rgb >> 16),
                                                        static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb));
    }
    colors_format_id_ = surface->format->format;
    drawn_surface_ = surface;
    drawn_w_ = surface->w;
    drawn_h_ = surface->h;
    whole = true;
  }
  if (whole) box = kWholeScreen;
  const Letterbox p = letterbox(surface->w, surface->h);
  if (whole) {
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    const int pw = p.columns * p.scale;
    const int ph = p.rows * p.scale;
    const SDL_Rect bars[4] = {
        {0, 0, surface->w, p.y},
        {0, p.y + ph, surface->w, surface->h - p.y - ph},
        {0, p.y, p.x, ph},
        {p.x + pw, p.y, surface->w - p.x - pw, ph},
    };
    for (const SDL_Rect& bar : bars) {
      if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, black);
    }
  }
  box.x1 = std::min(box.x1, p.columns);
  box.y1 = std::min(box.y1, p.rows);
  if (box.empty()) return;

  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  const int bytes = surface->format->BytesPerPixel;
  const int count = box.x1 - box.x0;
  const std::size_t row_bytes = static_cast<std::size_t>(count * p.scale * bytes);
  auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
  for (int y = box.y0; y < box.y1; ++y) {
    std::uint8_t* first = pixels + static_cast<std::size_t>(p.y + y * p.scale) * static_cast<std::size_t>(surface->pitch) +
                          static_cast<std::size_t>((p.x + box.x0 * p.scale) * bytes);
    const std::uint8_t* src = frame_->data() + static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(box.x0);
    scale_row_any(src, count, p.scale, bytes, colors_, first, SDL_BYTEORDER == SDL_BIG_ENDIAN);
    for (int k = 1; k < p.scale; ++k)
      std::memcpy(first + static_cast<std::size_t>(k) * static_cast<std::size_t>(surface->pitch), first, row_bytes);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);

  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else {
    const SDL_Rect rect{p.x + box.x0 * p.scale, p.y + box.y0 * p.scale, count * p.scale, (box.y1 - box.y0) * p.scale};
    SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
  }
}

void SdlBackend::draw_with_renderer() {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < kScreenHeight; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(pixels) + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch));
    const std::uint8_t* src = frame_->data() + static_cast<std::size_t>(y) * kScreenWidth;
    for (int x = 0; x < kScreenWidth; ++x) row[x] = 0xFF000000u | kVgaPalette[src[x] & 15];
  }
  SDL_UnlockTexture(texture_);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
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
        std::fprintf(stderr, "trivola4: lost the window's events: %s\n", SDL_GetError());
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
    draw(kWholeScreen, true);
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
    case SDL_MOUSEMOTION: update_cursor(event.motion.x, event.motion.y); return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT: {
      const KeyOutcome outcome = keys_.feed(event);
      if (outcome.toggle_fullscreen) toggle_fullscreen();
      if (options_.keyboard) {
        for (const KeyPress& press : outcome.presses) push_key_press(press.code, press.scan);
      }
      return;
    }
    default: return;
  }
}

void SdlBackend::handle_window_event(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: end_status_ = 0; return;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: redraw_pending_ = true; return;
    default: return;
  }
}

// Window coordinates to the picture's, through the window's scale and
// letterbox; nothing for the black margins.
std::optional<std::pair<int, int>> SdlBackend::picture_point(int x, int y) const {
  if (renderer_) {
    // The renderer's logical size already maps events to the picture.
    if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return std::nullopt;
    return std::pair{x, y};
  }
  int window_w = 0, window_h = 0;
  SDL_GetWindowSize(window_, &window_w, &window_h);
  const SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface || window_w <= 0 || window_h <= 0) return std::nullopt;
  // Events come in window points; the surface may have more pixels (HiDPI).
  const long long px = static_cast<long long>(x) * surface->w / window_w;
  const long long py = static_cast<long long>(y) * surface->h / window_h;
  const Letterbox p = letterbox(surface->w, surface->h);
  if (px < p.x || py < p.y) return std::nullopt;
  const long long cx = (px - p.x) / p.scale, cy = (py - p.y) / p.scale;
  if (cx >= p.columns || cy >= p.rows) return std::nullopt;
  return std::pair{static_cast<int>(cx), static_cast<int>(cy)};
}

void SdlBackend::handle_button(const SDL_MouseButtonEvent& event) {
  // Only the main button clicks; touch screens send it too. Right and
  // middle buttons, and the wheel (its own events), do nothing.
  if (event.button != SDL_BUTTON_LEFT || !options_.keyboard) return;
  const auto at = picture_point(event.x, event.y);
  if (event.type == SDL_MOUSEBUTTONDOWN) {
    pressed_at_ = at;
    return;
  }
  const auto pressed = std::exchange(pressed_at_, std::nullopt);
  if (!pressed || !at) return;
  // A drag is not a click: the release must be near the press and give the
  // same key.
  constexpr int kSlack = 8;
  if (std::abs(at->first - pressed->first) > kSlack || std::abs(at->second - pressed->second) > kSlack) return;
  const auto first = click_region_at(pressed->first, pressed->second);
  if (first && first == click_region_at(at->first, at->second)) click_at(at->first, at->second);
}

void SdlBackend::update_cursor(int x, int y) {
  if (!hand_cursor_) return;
  const auto at = picture_point(x, y);
  const bool hand = options_.keyboard && at && clickable_at(at->first, at->second);
  cursor_regions_version_ = click_regions_version();
  if (hand == hand_shown_) return;
  hand_shown_ = hand;
  SDL_SetCursor(hand ? hand_cursor_ : SDL_GetDefaultCursor());
}

void SdlBackend::update_cursor_if_regions_changed() {
  if (cursor_regions_version_ == click_regions_version() || SDL_GetMouseFocus() != window_) return;
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  update_cursor(x, y);
}

void SdlBackend::toggle_fullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  redraw_pending_ = true;
}

}  // namespace

std::unique_ptr<Backend> make_sdl_backend(const WindowOptions& options) {
  return std::make_unique<SdlBackend>(options);
}

}  // namespace trivola
