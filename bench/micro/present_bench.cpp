// Showing a frame through the SDL window backend, on SDL's dummy video
// driver: converting what changed through the palette and
// scaling it into the window surface. The dummy driver's own update does
// nothing, so this is the program's share of a present, without the X
// server's copy.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/sdl/sdl_backend.h"
#include "platform/drawing/framebuffer.h"
#include "platform/graphics.h"
#include "screens/board_geometry.h"
#include "platform/presentation/sharp_scaler.h"
#include "screens/screens.h"
#include "support/scripted_run.h"

namespace trivola::bench {
namespace {

// kRedrawnAsItWas: the board screen cleared and drawn again as it was (as a
// key that is no menu item redraws the menu), every pixel as it was.
// kMenuToCredits: the menu and the credits by turns, the window's key in
// run_all (a new screen that differs only where either has its texts).
enum class Change { kWholeFrame, kOneDisc, kNothing, kRedrawnAsItWas, kMenuToCredits };

// Two frames that differ by `change`, drawn by the game's own routines, and
// the rows the drawing calls marked changed between them (the same either
// way: a clear marks what the screen before held, and the drawing after it
// what it draws).
struct FramePair {
  Framebuffer a, b;
  RowSpans marked;
};

FramePair frame_pair(Change change) {
  test::ScriptedRun run;
  FramePair out;
  if (change == Change::kMenuToCredits) {
    limpia();
    menu();
    out.a = framebuffer();
    clear_changed();
    presenta();
  } else {
    tablero();
    out.a = framebuffer();
    clear_changed();
    if (change == Change::kOneDisc) {
      setcolor(15);
      setfillstyle(SOLID_FILL, 15);
      pieslice(hole_x(0), hole_y(0), 0, 360, kPieceRadius);
    } else if (change == Change::kRedrawnAsItWas) {
      tablero();
    }
  }
  out.b = framebuffer();
  out.marked = changed_rows();
  if (change == Change::kWholeFrame) {
    for (std::uint8_t& p : out.b) p ^= 8;  // every pixel differs
    out.marked = whole_screen_rows();
  }
  return out;
}

// The window the backend has just opened: the one of the highest id.
SDL_Window* newest_window() {
  SDL_Window* found = nullptr;
  for (Uint32 id = 1; id < 4096; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) found = w;
  return found;
}

// A present in a window at `scale`, or full screen (scale 0): on the dummy
// driver's 1024x768 screen, the largest sharp scale is 1.6. A window too
// large for that screen is opened at scale 1, then resized as a user would.
void BM_Present(benchmark::State& state, Change change) {
  const int scale = static_cast<int>(state.range(0));
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  WindowOptions options;
  options.scale = scale > 0 ? 1 : 0;
  options.fullscreen = scale == 0;
  std::unique_ptr<Backend> backend = make_sdl_backend(options);
  std::string error;
  if (!backend->start(error)) {
    state.SkipWithError(("no SDL dummy window: " + error).c_str());
    return;
  }
  if (scale > 1) SDL_SetWindowSize(newest_window(), kScreenWidth * scale, kScreenHeight * scale);
  const FramePair frames = frame_pair(change);
  const Framebuffer& a = frames.a;
  const Framebuffer& b = frames.b;
  backend->present(a, whole_screen_rows());  // the first present draws the whole window
  bool flip = false;
  for (auto _ : state) {
    backend->present(flip ? a : b, frames.marked);
    flip = !flip;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_Present, whole_frame, Change::kWholeFrame)->Arg(1)->Arg(2)->Arg(0)->ArgName("scale");
BENCHMARK_CAPTURE(BM_Present, one_disc, Change::kOneDisc)->Arg(1)->Arg(2)->Arg(0)->ArgName("scale");
BENCHMARK_CAPTURE(BM_Present, nothing_changed, Change::kNothing)->Arg(1)->ArgName("scale");
BENCHMARK_CAPTURE(BM_Present, redrawn_as_it_was, Change::kRedrawnAsItWas)->Arg(1)->Arg(2)->Arg(0)->ArgName("scale");
BENCHMARK_CAPTURE(BM_Present, menu_to_credits, Change::kMenuToCredits)->Arg(1)->Arg(2)->Arg(0)->ArgName("scale");

// The colours of a full-screen picture at a fractional scale, `width`
// pixels wide (1440: a 1920x1080 screen; 2880: a 3840x2160 one; 1024: a
// 1366x768 one, the pixel under each output pixel's middle; 2132: a scale
// of 3.33 too uneven for the tables the usual scales keep; 520: a
// reduction), for what changed: the mixing a full-screen present adds,
// before the pixels are stored.
void BM_SharpScale(benchmark::State& state, Change change) {
  const int width = static_cast<int>(state.range(0));
  const PictureFit fit = fit_picture(width, width * 3 / 4, ScaleRule::largest);
  const SharpScaler scaler(fit);
  const FramePair frames = frame_pair(change);
  const Framebuffer& a = frames.a;
  const Framebuffer& b = frames.b;
  const ScreenRect shown = shown_box(fit, frames.marked.box());
  std::vector<std::uint32_t> out(static_cast<std::size_t>(fit.width) * static_cast<std::size_t>(fit.height));
  bool flip = false;
  for (auto _ : state) {
    for (int y = shown.y0; y < shown.y1; ++y) {
      std::uint32_t* row = out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(fit.width) + shown.x0;
      // As the window does: a row like the one above is copied.
      if (y > shown.y0 && scaler.repeats_row_above(y))
        std::memcpy(row, row - fit.width, static_cast<std::size_t>(shown.x1 - shown.x0) * sizeof *row);
      else
        scaler.row(flip ? a : b, y, shown.x0, shown.x1, row);
    }
    benchmark::DoNotOptimize(out.data());
    flip = !flip;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_SharpScale, whole_frame, Change::kWholeFrame)
    ->Arg(1440)
    ->Arg(2880)
    ->Arg(1024)
    ->Arg(2132)
    ->Arg(520)
    ->ArgName("width");
BENCHMARK_CAPTURE(BM_SharpScale, one_disc, Change::kOneDisc)->Arg(1440)->Arg(2880)->ArgName("width");

}  // namespace
}  // namespace trivola::bench
