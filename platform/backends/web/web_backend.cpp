#include "platform/backends/web/web_backend.h"

#include <emscripten.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <span>

#include "platform/backends/web/browser_keys.h"
#include "platform/backends/web/page_frame.h"
#include "platform/pointer.h"

namespace trivola {

namespace {

// The frame as the page's canvas holds it, which the page copies box by
// box straight out of the module's memory.
PageFrame g_frame;

BrowserKeys g_keys;

// clang-format off
// The page hands its events to the functions below, through `input`; a key
// event's texts travel through `text`, `size` bytes.
EM_JS(int, page_start, (int scale, char* text, int size), {
  const half = size >> 1;
  const input = {
    key(code, name, modifiers, repeat) {
      stringToUTF8(code, text, half);
      stringToUTF8(name, text + half, half);
      return _trivola_web_key(text, text + half, modifiers, repeat ? 1 : 0) !== 0;
    },
    pointerDown: (x, y, main) => _trivola_web_pointer_down(x, y, main ? 1 : 0),
    pointerUp: (x, y, main) => _trivola_web_pointer_up(x, y, main ? 1 : 0),
    pointerMove: (x, y) => _trivola_web_pointer_move(x, y),
    pointerCancel: () => _trivola_web_pointer_cancel(),
  };
  return Module["trivolaPage"].start(scale, input) ? 1 : 0;
});

// `count` boxes of the frame at `pixels` changed: x, y, w, h each, from
// `boxes` on.
EM_JS(void, page_show, (const void* pixels, const int* boxes, int count), {
  Module["trivolaPage"].show(HEAPU8, pixels, HEAP32, boxes >> 2, count);
});

// The game has a press to read: a wait for one ends.
EM_JS(void, page_wake, (), {
  Module["trivolaPage"].wake();
});

EM_JS(void, page_toggle_full_screen, (), {
  Module["trivolaPage"].toggleFullScreen();
});

EM_JS(void, page_show_hand, (int hand), {
  Module["trivolaPage"].showHand(hand !== 0);
});

// Resolves at the next key or click (page_wake), or after `ms` milliseconds
// when ms >= 0. Nothing runs in the page meanwhile: no polling, no timer but
// this one.
EM_ASYNC_JS(void, page_wait, (double ms), {
  await Module["trivolaPage"].wait(ms);
});

// Resolves once the browser has drawn a frame and handled its input.
EM_ASYNC_JS(void, page_breathe, (), {
  await Module["trivolaPage"].breathe();
});
// clang-format on

PointerShape g_shape_shown = PointerShape::arrow;

void show_pointer_shape() {
  const PointerShape shape = pointer_shape();
  if (shape == g_shape_shown) return;
  g_shape_shown = shape;
  page_show_hand(shape == PointerShape::hand ? 1 : 0);
}

class WebBackend final : public Backend {
 public:
  explicit WebBackend(const PageOptions& options) : options_(options) {}

  // The longest the program runs before the browser has control again
  // (when nothing waits sooner), well inside an animation frame.
  static constexpr std::chrono::milliseconds kLongestRun{8};

  bool start(std::string& error) override {
    static char text[128];
    if (page_start(options_.scale, text, sizeof text) == 0) {
      error = "the page has no canvas with a 2D context";
      return false;
    }
    return true;
  }

  void present(const Framebuffer& fb, const RowSpans& changed) override {
    // Only what differs from the frame the page has is converted and sent;
    // a screen drawn again as it was sends nothing.
    const std::span<const ScreenRect> boxes = g_frame.update(fb, changed);
    if (!boxes.empty()) {
      for (std::size_t i = 0; i < boxes.size(); ++i) {
        const ScreenRect& b = boxes[i];
        boxes_[i] = {b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
      }
      page_show(g_frame.rgba(), boxes_[0].data(), static_cast<int>(boxes.size()));
    }
    // What is clickable changes with the screen, under a pointer that may not move.
    show_pointer_shape();
  }

  void wait_until(std::optional<SteadyTime> deadline) override {
    if (!deadline) {
      page_wait(-1);
    } else if (const double ms = std::chrono::duration<double, std::milli>(*deadline - std::chrono::steady_clock::now()).count();
               ms > 0) {
      page_wait(std::ceil(ms));
    } else if (std::chrono::steady_clock::now() - handed_back_ < kLongestRun) {
      // Events are handled only while the page waits: with the deadline
      // past, none is pending here.
      return;
    } else {
      // A key script with no pause in it would hold the browser until its
      // end: nothing drawn, no input. It lets the browser have its frame.
      page_breathe();
    }
    handed_back_ = std::chrono::steady_clock::now();
  }

  // A page cannot be closed from inside: leaving it ends everything.
  std::optional<int> end_requested() const override { return std::nullopt; }
  bool real_time() const override { return true; }

 private:
  PageOptions options_;
  // The boxes as the page reads them: x, y, w, h.
  std::array<std::array<int, 4>, PageFrame::kMostBoxes> boxes_{};
  SteadyTime handed_back_ = std::chrono::steady_clock::now();
};

}  // namespace

std::unique_ptr<Backend> make_web_backend(const PageOptions& options) {
  return std::make_unique<WebBackend>(options);
}

}  // namespace trivola

// What the page calls (see page_start). The pointer's points are the
// picture's, as the page mapped them through the canvas's size; `main` is
// 1 for the main button of the primary pointer.

// Each keydown. Returns 1 when the key is the game's, so that the browser
// must not act on it.
extern "C" EMSCRIPTEN_KEEPALIVE int trivola_web_key(const char* code, const char* key, int modifiers, int repeat) {
  using namespace trivola;
  if (!keys_from_user()) return 0;
  const KeyOutcome outcome = g_keys.feed(code, key, static_cast<unsigned>(modifiers), repeat != 0);
  for (const KeyPress& press : outcome.presses) push_key_press(press);
  if (!outcome.presses.empty()) page_wake();
  if (outcome.toggle_fullscreen) page_toggle_full_screen();
  return !outcome.presses.empty() || outcome.toggle_fullscreen ? 1 : 0;
}

namespace {

trivola::PointerButton button_of(int main) {
  return main != 0 ? trivola::PointerButton::main : trivola::PointerButton::other;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void trivola_web_pointer_down(int x, int y, int main) {
  trivola::pointer_down(x, y, button_of(main));
  trivola::show_pointer_shape();
}

extern "C" EMSCRIPTEN_KEEPALIVE void trivola_web_pointer_up(int x, int y, int main) {
  if (trivola::pointer_up(x, y, button_of(main))) trivola::page_wake();
  trivola::show_pointer_shape();
}

extern "C" EMSCRIPTEN_KEEPALIVE void trivola_web_pointer_move(int x, int y) {
  trivola::pointer_moved(x, y);
  trivola::show_pointer_shape();
}

extern "C" EMSCRIPTEN_KEEPALIVE void trivola_web_pointer_cancel() { trivola::pointer_cancel(); }
