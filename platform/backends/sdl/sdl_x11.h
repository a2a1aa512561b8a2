// What SDL does not say about an X11 window's surroundings.
#pragma once

#include <optional>

struct SDL_Window;

namespace trivola {

// Whether a window manager runs on the window's X display that makes
// windows full screen when asked (the freedesktop.org _NET_WM_STATE_FULLSCREEN
// state). Without one (a kiosk, a bare X session) SDL's request goes
// unanswered, yet SDL takes the window for full screen and draws for a
// size it does not have. Nothing when the window is not on X11 or the
// program was built without the X client library: that window system is
// then trusted to answer.
std::optional<bool> x11_window_manager_does_fullscreen(SDL_Window* window);

}  // namespace trivola
