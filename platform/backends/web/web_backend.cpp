#include "platform/backends/web/web_backend.h"

#include <emscripten.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "platform/backends/web/browser_keys.h"
#include "platform/click_regions.h"
#include "platform/palette_scaler.h"

namespace trivola {

namespace {

// The frame as the canvas holds it, RGBA bytes, which the page copies
// straight out of the module's memory.
std::array<std::uint32_t, kScreenWidth * kScreenHeight> g_rgba;

// The 16 colours as RGBA bytes in memory: R first, alpha opaque.
PixelColors rgba_colors() {
  PixelColors out{};
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::uint32_t rgb = kVgaPalette[i];
    out[i] = 0xFF000000u | ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
  }
  return out;
}

BrowserKeys g_keys;

// Flags of the answer to a key event, as page.js reads them.
constexpr int kKeyTaken = 1;       // the game reads it: the browser must not act on it
constexpr int kKeyQueued = 2;      // presses went into the type-ahead queue
constexpr int kKeyFullScreen = 4;  // Alt+Enter

// clang-format off
// The page calls `key` with each keyboard event and `click` with each click
// on the canvas; the event's texts travel through `text`, `size` bytes.
EM_JS(int, page_start, (int scale, int keyboard, char* text, int size), {
  const half = size >> 1;
  const key = (code, name, modifiers, repeat) => {
    stringToUTF8(code, text, half);
    stringToUTF8(name, text + half, half);
    return _trivola_web_key(text, text + half, modifiers, repeat ? 1 : 0);
  };
  const click = (x, y) => _trivola_web_click(x, y, 1) !== 0;
  const clickable = (x, y) => _trivola_web_click(x, y, 0) !== 0;
  const region = (x, y) => _trivola_web_click(x, y, 2);
  return Module["trivolaPage"].start(scale, keyboard !== 0, { key, click, clickable, region }) ? 1 : 0;
});

EM_JS(void, page_show, (const void* pixels, int x, int y, int w, int h), {
  Module["trivolaPage"].show(HEAPU8, pixels, x, y, w, h);
});

// Resolves at the next key or click, or after `ms` milliseconds when
// ms >= 0. Nothing runs in the page meanwhile: no polling, no timer but
// this one.
EM_ASYNC_JS(void, page_wait, (double ms), {
  await Module["trivolaPage"].wait(ms);
});
// clang-format on

class WebBackend final : public Backend {
 public:
  explicit WebBackend(const PageOptions& options) : options_(options) {}

  bool start(std::string& error) override {
    static char text[128];
    if (page_start(options_.scale, options_.keyboard ? 1 : 0, text, sizeof text) == 0) {
      error = "the page has no canvas with a 2D context";
      return false;
    }
    return true;
  }

  void present(const Framebuffer& fb, const ScreenRect& changed) override {
    if (changed.empty()) return;
    static const PixelColors colors = rgba_colors();
    const int width = changed.x1 - changed.x0;
    for (int y = changed.y0; y < changed.y1; ++y) {
      const std::size_t at = static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(changed.x0);
      scale_row32<1>(fb.data() + at, width, colors, reinterpret_cast<std::uint8_t*>(g_rgba.data() + at));
    }
    page_show(g_rgba.data(), changed.x0, changed.y0, width, changed.y1 - changed.y0);
  }

  void wait_until(std::optional<SteadyTime> deadline) override {
    if (!deadline) {
      page_wait(-1);
      return;
    }
    // Events are handled only while the page waits: with the deadline past,
    // none is pending here.
    const double ms = std::chrono::duration<double, std::milli>(*deadline - std::chrono::steady_clock::now()).count();
    if (ms > 0) page_wait(std::ceil(ms));
  }

  // A page cannot be closed from inside: leaving it ends everything.
  std::optional<int> end_requested() const override { return std::nullopt; }
  bool has_keyboard() const override { return options_.keyboard; }
  bool real_time() const override { return true; }

 private:
  PageOptions options_;
};

}  // namespace

std::unique_ptr<Backend> make_web_backend(const PageOptions& options) {
  return std::make_unique<WebBackend>(options);
}

}  // namespace trivola

// Called by the page (see page_start) for each keydown.
extern "C" EMSCRIPTEN_KEEPALIVE int trivola_web_key(const char* code, const char* key, int modifiers, int repeat) {
  using namespace trivola;
  const KeyOutcome outcome = g_keys.feed(code, key, static_cast<unsigned>(modifiers), repeat != 0);
  int answer = 0;
  for (const KeyPress& press : outcome.presses) push_key_press(press.code, press.scan);
  if (!outcome.presses.empty()) answer |= kKeyTaken | kKeyQueued;
  if (outcome.toggle_fullscreen) answer |= kKeyTaken | kKeyFullScreen;
  return answer;
}

// At (x, y) of the picture, by `what`: 1 queues a click there; 0 asks
// whether one would give a key (for the pointer's shape); 2 gives the key
// as a number, 0 for none (so that a press and its release can be told to
// be on the same thing).
extern "C" EMSCRIPTEN_KEEPALIVE int trivola_web_click(int x, int y, int what) {
  switch (what) {
    case 1: return trivola::click_at(x, y) ? 1 : 0;
    case 2: {
      const auto press = trivola::click_region_at(x, y);
      return press ? 0x10000 | (press->scan << 8) | press->code : 0;
    }
    default: return trivola::clickable_at(x, y) ? 1 : 0;
  }
}
