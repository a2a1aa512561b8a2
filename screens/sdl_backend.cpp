#include "screens/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "screens/sdl_keymap.h"

namespace trivola {

namespace {

constexpr const char* kTitle = "TRIVOLA 4";

// Where the 640x480 picture sits in a surface of w x h pixels: the largest
// integer scale that fits, centred, the rest black. A surface smaller than
// the picture shows its top-left part at scale 1.
struct Placement {
  int scale = 1;
  int x = 0;
  int y = 0;
  int columns = kScreenWidth;  // source columns and rows that are visible
  int rows = kScreenHeight;
};

Placement place(int w, int h) {
  Placement p;
  p.scale = std::max(1, std::min(w / kScreenWidth, h / kScreenHeight));
  p.x = std::max(0, (w - kScreenWidth * p.scale) / 2);
  p.y = std::max(0, (h - kScreenHeight * p.scale) / 2);
  p.columns = std::min(kScreenWidth, (w - p.x) / p.scale);
  p.rows = std::min(kScreenHeight, (h - p.y) / p.scale);
  return p;
}

// The largest integer scale whose window fits the desktop's usable area.
int fitting_scale() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  return std::max(1, std::min(usable.w / kScreenWidth, usable.h / kScreenHeight));
}

// A box of source pixels, [x0, x1) x [y0, y1).
struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
};

constexpr Box kWholeScreen{0, 0, kScreenWidth, kScreenHeight};

// The common case, 32-bit pixels at a small scale, with the scale known to
// the compiler so that each source pixel becomes a few plain stores.
template <int Scale>
void scale_row32(const std::uint8_t* src, int count, const std::array<Uint32, 16>& colors, std::uint8_t* dst) {
  Uint32 run[Scale];
  for (int i = 0; i < count; ++i) {
    const Uint32 value = colors[src[i] & 15];
    for (int k = 0; k < Scale; ++k) run[k] = value;
    std::memcpy(dst, run, sizeof run);
    dst += sizeof run;
  }
}

// Writes one scaled source row segment as pixels of `Bytes` bytes each.
template <int Bytes>
void scale_row(const std::uint8_t* src, int count, int scale, const std::array<Uint32, 16>& colors, std::uint8_t* dst) {
  for (int i = 0; i < count; ++i) {
    const Uint32 value = colors[src[i] & 15];
    for (int k = 0; k < scale; ++k) {
      if constexpr (Bytes == 4) {
        std::memcpy(dst, &value, 4);
      } else if constexpr (Bytes == 2) {
        const auto v16 = static_cast<Uint16>(value);
        std::memcpy(dst, &v16, 2);
      } else if constexpr (Bytes == 1) {
        *dst = static_cast<std::uint8_t>(value);
      } else {
        // Three bytes in memory order, as SDL packs 24-bit pixels.
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
        dst[0] = static_cast<std::uint8_t>(value >> 16);
        dst[1] = static_cast<std::uint8_t>(value >> 8);
        dst[2] = static_cast<std::uint8_t>(value);
#else
        dst[0] = static_cast<std::uint8_t>(value);
        dst[1] = static_cast<std::uint8_t>(value >> 8);
        dst[2] = static_cast<std::uint8_t>(value >> 16);
#endif
      }
      dst += Bytes;
    }
  }
}

// The game's own piece for the task bar: a white disc in a brown-rimmed hole.
void set_icon(SDL_Window* window) {
  constexpr int kSize = 32;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  auto* pixels = static_cast<Uint32*>(icon->pixels);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const int dx = 2 * x + 1 - kSize, dy = 2 * y + 1 - kSize;  // doubled, from the centre
      const int d2 = dx * dx + dy * dy;
      Uint32 argb = 0;  // transparent
      if (d2 <= 26 * 26) argb = 0xFF000000u | kVgaPalette[15];
      else if (d2 <= 28 * 28) argb = 0xFF000000u | kVgaPalette[0];
      else if (d2 <= 31 * 31) argb = 0xFF000000u | kVgaPalette[6];
      pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(icon->pitch / 4) + static_cast<std::size_t>(x)] = argb;
    }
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
  void present(const Framebuffer& fb) override;
  void wait_events(int timeout_ms) override;
  bool has_keyboard() const override { return options_.keyboard; }
  bool real_time() const override { return true; }

 private:
  void handle(const SDL_Event& event);
  void handle_window_event(const SDL_WindowEvent& event);
  void toggle_fullscreen();
  // Draws `box` of the last frame; the whole window, bars included, when
  // `whole` is set.
  void draw(Box box, bool whole);
  void draw_to_surface(Box box, bool whole);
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
  std::array<Uint32, 16> colors_{};

  KeyTranslator keys_;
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
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }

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

void SdlBackend::present(const Framebuffer& fb) {
  if (!window_) return;
  Box box = kWholeScreen;
  if (have_frame_) {
    const ScreenRect& changed = changed_rect();
    box = Box{changed.x0, changed.y0, changed.x1, changed.y1};
  }
  frame_ = &fb;
  have_frame_ = true;
  if (redraw_pending_) {
    redraw_pending_ = false;
    draw(kWholeScreen, true);
  } else if (!box.empty()) {
    draw(box, false);
  }
}

void SdlBackend::draw(Box box, bool whole) {
  if (renderer_) {
    draw_with_renderer();
    return;
  }
  draw_to_surface(box, whole);
}

void SdlBackend::draw_to_surface(Box box, bool whole) {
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
  const Placement p = place(surface->w, surface->h);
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
    switch (bytes) {
      case 4:
        switch (p.scale) {
          case 1: scale_row32<1>(src, count, colors_, first); break;
          case 2: scale_row32<2>(src, count, colors_, first); break;
          case 3: scale_row32<3>(src, count, colors_, first); break;
          case 4: scale_row32<4>(src, count, colors_, first); break;
          default: scale_row<4>(src, count, p.scale, colors_, first); break;
        }
        break;
      case 3: scale_row<3>(src, count, p.scale, colors_, first); break;
      case 2: scale_row<2>(src, count, p.scale, colors_, first); break;
      default: scale_row<1>(src, count, p.scale, colors_, first); break;
    }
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

void SdlBackend::wait_events(int timeout_ms) {
  if (!window_) return;
  SDL_Event event;
  int got = 0;
  if (timeout_ms < 0) {
    got = SDL_WaitEvent(&event);
    if (!got) {
      // Without events the program can neither be played nor closed.
      std::fprintf(stderr, "trivola4: lost the window's events: %s\n", SDL_GetError());
      finish(1);
    }
  } else if (timeout_ms > 0) {
    got = SDL_WaitEventTimeout(&event, timeout_ms);
  } else {
    got = SDL_PollEvent(&event);
  }
  if (got) handle(event);
  while (SDL_PollEvent(&event)) handle(event);
  if (redraw_pending_ && have_frame_) {
    redraw_pending_ = false;
    draw(kWholeScreen, true);
  }
}

void SdlBackend::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: finish(0);
    case SDL_WINDOWEVENT: handle_window_event(event.window); return;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: redraw_pending_ = true; return;
    case SDL_KEYDOWN:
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
    case SDL_WINDOWEVENT_CLOSE: finish(0);
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: redraw_pending_ = true; return;
    default: return;
  }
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
