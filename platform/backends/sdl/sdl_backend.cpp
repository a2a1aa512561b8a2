#include "platform/backends/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "platform/backends/sdl/sdl_video.h"
#include "platform/backends/sdl/sdl_window_backend.h"
#include "platform/backends/sdl/sdl_x11.h"
#include "platform/files/standard_streams.h"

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

}  // namespace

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

bool SdlBackend::fullscreen() const {
  return own_fullscreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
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

std::unique_ptr<Backend> make_sdl_backend(const WindowOptions& options) {
  return std::make_unique<SdlBackend>(options);
}

}  // namespace trivola
