// What the SDL backend waits for: the window's events, handled until the
// deadline (or the next key): keys, the pointer, exposure and resizes,
// which draw the frame again, and the window closed.
#include <SDL.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "platform/backends/sdl/sdl_window_backend.h"
#include "platform/files/standard_streams.h"
#include "platform/pointer.h"

namespace trivola {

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

}  // namespace trivola
