// The window backend, given each frame with the rows the drawing layer
// marked, compares only those spans with its surface and writes what
// differs: its surface shows every frame of a random run of drawing calls
// exactly, at a whole-number scale of 1 and 2 (compared a group of 8 at a
// time), and full screen at a scale of 1.6, where the box of the marks is
// mixed uncompared. (Full screen from a scale of 2, where the pixel under
// each picture pixel's middle is compared, the window tests show on a
// 1920x1080 screen.)
//
// Read back in this process from the window's own surface, the memory the
// backend writes before the display copies it, on a private Xvfb: the
// window opens as on a user's desktop, SDL choosing its driver for the
// display it is given (the window tests read the display's copy).
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/backends/sdl/sdl_backend.h"
#include "platform/drawing/framebuffer.h"
#include "platform/presentation/sharp_scaler.h"
#include "support/process.h"
#include "support/random_drawing.h"
#include "support/scripted_run.h"
#include "support/xvfb_server.h"

namespace trivola {
namespace {

struct Showing {
  const char* name;
  int scale;  // 0: full screen on a 1024x768 screen, a scale of 1.6
};

class WindowMarkedRows : public ::testing::TestWithParam<Showing> {
 protected:
  void SetUp() override {
    if (!test::find_in_path("Xvfb")) {
      if (test::running_in_ci()) FAIL() << "missing Xvfb";
      GTEST_SKIP() << "missing Xvfb";
    }
    std::string error;
    const bool fullscreen = GetParam().scale == 0;
    ASSERT_TRUE(x_.start(error, fullscreen ? 1024 : 1920, fullscreen ? 768 : 1080)) << error;
    // This process is the program here: it takes the display's environment
    // as a program started on it would, and gives its own back after.
    for (const auto& [name, value] : x_.env()) {
      const char* was = std::getenv(name.c_str());
      saved_.push_back({name, was ? std::optional<std::string>(was) : std::nullopt});
      set_variable(name, value);
    }
  }
  void TearDown() override {
    SDL_Quit();
    for (const auto& [name, value] : saved_) set_variable(name, value);
  }

  static void set_variable(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }

  test::XvfbServer x_;
  test::Environment saved_;
};

// The window the backend opened: the one of the highest id.
SDL_Window* newest_window() {
  SDL_Window* found = nullptr;
  for (Uint32 id = 1; id < 4096; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) found = w;
  return found;
}

// The first pixel of the surface that is not what `fb` shows at its fit, or "".
std::string wrong_pixel(SDL_Surface* surface, const Framebuffer& fb, bool fullscreen) {
  const PictureFit fit = fit_picture(surface->w, surface->h, fullscreen ? ScaleRule::largest : ScaleRule::whole_numbers);
  std::vector<std::uint32_t> want(static_cast<std::size_t>(fit.width));
  std::optional<SharpScaler> scaler;
  if (!fit.whole()) scaler.emplace(fit);
  for (int y = 0; y < fit.height; ++y) {
    if (scaler) {
      scaler->row(fb, y, 0, fit.width, want.data());
    } else {
      for (int x = 0; x < fit.width; ++x)
        want[static_cast<std::size_t>(x)] =
            kVgaPalette[fb[static_cast<std::size_t>(y / fit.enlarge) * kScreenWidth + static_cast<std::size_t>(x / fit.enlarge)]];
    }
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) +
                      static_cast<std::ptrdiff_t>(fit.y + y) * surface->pitch + static_cast<std::ptrdiff_t>(fit.x) * 4;
    for (int x = 0; x < fit.width; ++x) {
      std::uint32_t have;
      std::memcpy(&have, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
      if ((have & 0xFFFFFFu) != want[static_cast<std::size_t>(x)])
        return "output pixel (" + std::to_string(x) + "," + std::to_string(y) + ")";
    }
  }
  return "";
}

TEST_P(WindowMarkedRows, TheSurfaceShowsEveryFrameOfRandomDrawing) {
  test::ScriptedRun run;
  WindowOptions options;
  // As --scale N or --fullscreen ask for it.
  options.scale = std::max(GetParam().scale, 1);
  options.fullscreen = GetParam().scale == 0;
  std::unique_ptr<Backend> window = make_sdl_backend(options);
  std::string error;
  ASSERT_TRUE(window->start(error)) << error;
  SDL_Surface* surface = SDL_GetWindowSurface(newest_window());
  ASSERT_NE(surface, nullptr) << SDL_GetError();
  ASSERT_EQ(surface->format->BytesPerPixel, 4);
  ASSERT_EQ(surface->format->Rshift, 16);
  if (GetParam().scale > 0) {
    ASSERT_EQ(surface->w, kScreenWidth * GetParam().scale);
  } else {
    // Below 2 output pixels a picture pixel, where no output pixel is sure
    // to show one picture pixel's colour: the box of the marks is mixed.
    const PictureFit fit = fit_picture(surface->w, surface->h, ScaleRule::largest);
    ASSERT_FALSE(fit.whole());
    ASSERT_LT(fit.enlarge, 2);
  }
  window->present(framebuffer(), changed_rows());
  clear_changed();
  std::mt19937 random(7);
  std::string last;
  int frames = 0;
  for (int step = 0; step < 1200; ++step) {
    last = test::random_drawing_call(random);
    if (random() % 6 != 0) continue;
    window->present(framebuffer(), changed_rows());
    clear_changed();
    ++frames;
    ASSERT_EQ(wrong_pixel(SDL_GetWindowSurface(newest_window()), framebuffer(), options.fullscreen), "")
        << "after call " << step << ", " << last;
  }
  EXPECT_GT(frames, 100);
}

INSTANTIATE_TEST_SUITE_P(Showings, WindowMarkedRows,
                         ::testing::Values(Showing{"Scale1", 1}, Showing{"Scale2", 2}, Showing{"FullScreen", 0}),
                         [](const ::testing::TestParamInfo<Showing>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace trivola
