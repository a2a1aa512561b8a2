// What the browser's present does natively: the menu and the credits by
// turns compared with the indices the page was given and the eights that
// differ converted to RGBA (PageFrame::update), given the rows the drawing
// calls mark, or the whole screen as a clear used to mark it.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/backends/web/page_frame.h"
#include "platform/drawing/framebuffer.h"
#include "screens/screens.h"
#include "support/scripted_run.h"

namespace trivola::bench {
namespace {

void BM_PageFrame(benchmark::State& state, bool whole_screen) {
  test::ScriptedRun run;
  limpia();
  menu();
  const Framebuffer menu_screen = framebuffer();
  clear_changed();
  presenta();
  const Framebuffer credits_screen = framebuffer();
  const RowSpans marked = whole_screen ? whole_screen_rows() : changed_rows();
  const auto frame = std::make_unique<PageFrame>();
  frame->update(menu_screen, whole_screen_rows());
  bool flip = false;
  for (auto _ : state) {
    benchmark::DoNotOptimize(frame->update(flip ? menu_screen : credits_screen, marked).size());
    flip = !flip;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_PageFrame, menu_to_credits_marked_rows, false);
BENCHMARK_CAPTURE(BM_PageFrame, menu_to_credits_whole_screen, true);

}  // namespace
}  // namespace trivola::bench
