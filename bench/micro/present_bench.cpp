// Showing a frame through the SDL window backend, on SDL's dummy video
// driver: converting what changed through the palette and
// scaling it into the window surface. The dummy driver's own update does
// nothing, so this is the program's share of a present, without the X
// server's copy.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/backends/sdl/sdl_backend.h"
#include "platform/framebuffer.h"
#include "platform/graphics.h"
#include "screens/board_geometry.h"
#include "screens/screens.h"
#include "support/scripted_run.h"

namespace trivola::bench {
namespace {

enum class Change { kWholeFrame, kOneDisc, kNothing };

// Two frames that differ by `change`, drawn by the game's own routines.
std::pair<Framebuffer, Framebuffer> frame_pair(Change change) {
  test::ScriptedRun run;
  tablero();
  Framebuffer a = framebuffer();
  Framebuffer b = a;
  if (change == Change::kWholeFrame) {
    for (std::uint8_t& p : b) p ^= 8;  // every pixel differs
  } else if (change == Change::kOneDisc) {
    setcolor(15);
    setfillstyle(SOLID_FILL, 15);
    pieslice(hole_x(0), hole_y(0), 0, 360, kPieceRadius);
    b = framebuffer();
  }
  return {a, b};
}

void BM_Present(benchmark::State& state, Change change) {
  const int scale = static_cast<int>(state.range(0));
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  WindowOptions options;
  options.scale = scale;
  std::unique_ptr<Backend> backend = make_sdl_backend(options);
  std::string error;
  if (!backend->start(error)) {
    state.SkipWithError(("no SDL dummy window: " + error).c_str());
    return;
  }
  const auto [a, b] = frame_pair(change);
  // What the drawing calls would have marked as changed between the two.
  ScreenRect changed{};
  if (change == Change::kWholeFrame) changed = kWholeScreen;
  if (change == Change::kOneDisc)
    changed = {hole_x(0) - kPieceRadius, hole_y(0) - kPieceRadius, hole_x(0) + kPieceRadius + 1,
               hole_y(0) + kPieceRadius + 1};
  backend->present(a, kWholeScreen);  // the first present draws the whole window
  bool flip = false;
  for (auto _ : state) {
    backend->present(flip ? a : b, changed);
    flip = !flip;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_Present, whole_frame, Change::kWholeFrame)->Arg(1)->Arg(2)->ArgName("scale");
BENCHMARK_CAPTURE(BM_Present, one_disc, Change::kOneDisc)->Arg(1)->Arg(2)->ArgName("scale");
BENCHMARK_CAPTURE(BM_Present, nothing_changed, Change::kNothing)->Arg(1)->ArgName("scale");

}  // namespace
}  // namespace trivola::bench
