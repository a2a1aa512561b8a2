#include "platform/backends/sdl/sdl_video.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/text/escape.h"

namespace trivola {

namespace {

// Drivers that draw into memory only: a person sees nothing.
bool shows_nothing(const char* driver) {
  for (const char* name : {"offscreen", "dummy", "evdev"})
    if (SDL_strcasecmp(driver, name) == 0) return true;
  return false;
}

bool is_set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// libwayland finds its socket through an absolute WAYLAND_DISPLAY, a
// socket handed down, or XDG_RUNTIME_DIR; with none of them it can only
// print a complaint of its own, so it is not tried.
bool wayland_reachable() {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
  return is_set("WAYLAND_SOCKET") || (display && display[0] == '/') || (runtime_dir && runtime_dir[0] == '/');
}

// The drivers worth trying, in SDL's order, comma-separated.
std::string window_drivers() {
  std::string list;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* driver = SDL_GetVideoDriver(i);
    if (!driver || shows_nothing(driver)) continue;
    if (SDL_strcasecmp(driver, "wayland") == 0 && !wayland_reachable()) continue;
    if (!list.empty()) list += ",";
    list += driver;
  }
  return list;
}

std::string describe(const char* variable) {
  const char* value = std::getenv(variable);
  if (!value || !*value) return std::string(variable) + " is not set";
  return std::string(variable) + "=" + escape_bytes(value, Escape::controls);
}

}  // namespace

bool start_sdl_video(std::string& error) {
  const char* named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (named && *named) {
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    error = SDL_GetError();
    return false;
  }
  const std::string drivers = window_drivers();
  // Over an empty SDL_VIDEODRIVER too, which SDL would read as "any".
  if (!drivers.empty() && SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE) &&
      SDL_Init(SDL_INIT_VIDEO) == 0) {
    // SDL honours the list; should it ever not, a driver that shows
    // nothing is still no screen.
    const char* current = SDL_GetCurrentVideoDriver();
    if (current && !shows_nothing(current)) return true;
    SDL_Quit();
  }
  std::string tried;
  for (const char c : drivers) tried += c == ',' ? std::string(", ") : std::string(1, c);
  error = "no display found (" + describe("DISPLAY") + ", " + describe("WAYLAND_DISPLAY") + "; tried " +
          (tried.empty() ? "no driver" : tried) + ")";
  return false;
}

}  // namespace trivola
