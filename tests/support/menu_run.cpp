/*
 * Runs trivola::main on a scripted configuration and collects what it shows. The backend copies
 * presented frames straight into the result, a delay observer adds drawing colours, and the end of
 * the script leaves main by an exception.
 */
#include "support/menu_run.h"

#include <memory>

#include "platform/run.h"
#include "platform/test_hooks.h"
#include "game/menu_loop.h"

namespace trivola::test {

namespace {

struct End {};

class RecordingBackend final : public Backend {
 public:
  explicit RecordingBackend(std::vector<Framebuffer>& frames) : frames_(frames) {}
  bool start(std::string&) override { return true; }
  void present(const Framebuffer& fb, const ScreenRect&) override { frames_.push_back(fb); }
  void wait_until(std::optional<SteadyTime>) override {}
  std::optional<int> end_requested() const override { return std::nullopt; }
  bool real_time() const override { return false; }

 private:
  std::vector<Framebuffer>& frames_;
};

}  // namespace

MenuRunResult run_program(const std::vector<std::uint8_t>& script, std::int64_t clock) {
  MenuRunResult result;
  RunConfig config;
  config.backend = std::make_unique<RecordingBackend>(result.frames);
  config.script = script;
  config.clock_seconds = clock;
  configure_platform(std::move(config));
  set_script_end_handler([] { throw End{}; });
  set_delay_observer([&result](unsigned) { result.delay_colours.push_back(drawing_state().color); });
  try {
    // The status is stored only if main returns; when End cuts it short, it keeps its initial -1.
    result.status = trivola::main();
    result.returned = true;
  } catch (const End&) {
    result.script_ended = true;
  }
  // The observer holds a reference to the local result, so it must not stay installed after the
  // return.
  set_delay_observer(nullptr);
  set_script_end_handler(nullptr);
  return result;
}

}  // namespace trivola::test
