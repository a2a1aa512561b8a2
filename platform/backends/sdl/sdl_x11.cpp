#include "platform/backends/sdl/sdl_x11.h"

#include <SDL.h>

#if TRIVOLA_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>
#endif

namespace trivola {

#if TRIVOLA_HAVE_X11

namespace {

// A window named in the property of the same name can vanish between the
// two reads (its window manager ended); that is no error worth ending for,
// as Xlib's default handler would.
int ignore_error(Display*, XErrorEvent*) { return 0; }

// Up to max_items items of a property of 32-bit items; false when it has none.
template <typename Item>
bool property_items(Display* d, Window w, Atom property, Atom type, Item* first, int max_items,
                    int* count = nullptr) {
  Atom actual = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const bool ok = XGetWindowProperty(d, w, property, 0, max_items, False, type, &actual, &format, &items, &after,
                                     &data) == Success &&
                  data && actual == type && format == 32 && items > 0;
  if (ok) {
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    const int n = static_cast<int>(items < static_cast<unsigned long>(max_items) ? items : static_cast<unsigned long>(max_items));
    for (int i = 0; i < n; ++i) first[i] = static_cast<Item>(values[i]);
    if (count) *count = n;
  }
  if (data) XFree(data);
  return ok;
}

bool does_fullscreen(Display* d) {
  const Window root = DefaultRootWindow(d);
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  // A running window manager names a window of its own on the root, and
  // that window names itself: a stale name left by one that ended does not.
  Window named = 0, self = 0;
  if (!property_items(d, root, check, XA_WINDOW, &named, 1) || !property_items(d, named, check, XA_WINDOW, &self, 1) ||
      named != self)
    return false;
  const Atom supported = XInternAtom(d, "_NET_SUPPORTED", False);
  const Atom fullscreen = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
  constexpr int kMaxAtoms = 1024;
  std::vector<Atom> atoms(kMaxAtoms);
  int count = 0;
  if (!property_items(d, root, supported, XA_ATOM, atoms.data(), kMaxAtoms, &count)) return false;
  for (int i = 0; i < count; ++i)
    if (atoms[i] == fullscreen) return true;
  return false;
}

}  // namespace

std::optional<bool> x11_window_manager_does_fullscreen(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  Display* d = info.info.x11.display;
  XSync(d, False);
  const auto previous = XSetErrorHandler(ignore_error);
  const bool answer = does_fullscreen(d);
  XSync(d, False);  // errors of these requests arrive while ours is in place
  XSetErrorHandler(previous);
  return answer;
}

#else

std::optional<bool> x11_window_manager_does_fullscreen(SDL_Window*) { return std::nullopt; }

#endif

}  // namespace trivola
