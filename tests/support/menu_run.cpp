#include "support/menu_run.h"

#include <memory>

#include "screens/platform.h"
#include "shell/menu_loop.h"

namespace trivola::test {

namespace {

struct End {};

class RecordingBackend final : public Backend {
 public:
  explicit RecordingBackend(std::vector<Framebuffer>& frames) : frames_(frames) {}
  bool start(std::string&) override { return true; }
  void present(const Framebuffer& fb) override { frames_.push_back(fb); }
  void wait_events(int) override {}
  bool has_keyboard() const override { return false; }
  bool real_time() const override { return false; }

 private:
  std::vector<Framebuffer>& frames_;
};

}  // namespace

MenuRunResult run_program(const std::vector<std::uint8_t>& script, std::int64_t clock) {
  MenuRunResult result;
  PlatformConfig config;
  config.backend = std::make_unique<RecordingBackend>(result.frames);
  config.script = script;
  config.clock_seconds = clock;
  configure_platform(std::move(config));
  set_script_end_handler([] { throw End{}; });
  set_delay_observer([&result](unsigned) { result.delay_colours.push_back(drawing_state().color); });
  try {
    result.status = trivola::main();
    result.returned = true;
  } catch (const End&) {
    result.script_ended = true;
  }
  set_delay_observer(nullptr);
  set_script_end_handler(nullptr);
  return result;
}

}  // namespace trivola::test
