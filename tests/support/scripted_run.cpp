#include "support/scripted_run.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "game/menu_loop.h"
#include "platform/backends/headless/headless_backend.h"
#include "platform/graphics.h"
#include "shell/key_script.h"
#include "platform/run.h"
#include "platform/test_hooks.h"

namespace trivola::test {

namespace {

// The headless screen, keeping every frame it is given.
class FrameKeepingBackend final : public Backend {
 public:
  explicit FrameKeepingBackend(std::vector<Framebuffer>& frames) : frames_(frames) {}
  bool start(std::string&) override { return true; }
  void present(const Framebuffer& fb, const RowSpans&) override { frames_.push_back(fb); }
  void wait_until(std::optional<SteadyTime>) override {}
  std::optional<int> end_requested() const override { return std::nullopt; }
  bool real_time() const override { return false; }

 private:
  std::vector<Framebuffer>& frames_;
};

// The run that configured the platform last: only it takes the platform
// down again.
const ScriptedRun* current_run = nullptr;

// The codes of `text`, a script its messages call `name`.
std::vector<std::uint8_t> codes_of(std::string_view text, const std::string& name) {
  KeyScript script = parse_key_script(text, name);
  if (!script.ok) throw std::invalid_argument(script.error);
  return std::move(script.codes);
}

}  // namespace

std::vector<std::uint8_t> F(int n) {
  // F1..F10 have scan codes 0x3B..0x44.
  return {0, static_cast<std::uint8_t>(0x3A + n)};
}

std::vector<std::uint8_t> ch(char c) { return {static_cast<std::uint8_t>(c)}; }

std::vector<std::uint8_t> keys(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::vector<std::uint8_t> script_codes(std::string_view text) { return codes_of(text, "script"); }

std::vector<std::uint8_t> golden_script(const std::string& name) {
  const std::string path = std::string(TRIVOLA_GOLDEN_DIR) + "/" + name + ".keys";
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::invalid_argument("cannot read " + path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return codes_of(text, path);
}

ScriptedRun::ScriptedRun(std::vector<std::uint8_t> script, std::optional<std::int64_t> clock)
    : ScriptedRun(std::move(script), ScriptedRunOptions{clock, false, true, nullptr, {}}) {}

ScriptedRun::ScriptedRun(std::vector<std::uint8_t> script, ScriptedRunOptions options) {
  RunConfig config;
  if (options.keyboard) {
    config.backend = std::move(options.keyboard);
  } else {
    config.backend = options.keep_frames ? std::make_unique<FrameKeepingBackend>(frames_) : make_headless_backend();
    config.script = std::move(script);
  }
  config.clock_seconds = options.clock;
  configure_platform(std::move(config));
  current_run = this;
  choose_game_mode(options.mode);
  set_script_end_handler([] { throw ScriptEnded{}; });
  set_key_read_observer(nullptr);
  if (options.count_delays) {
    set_delay_observer([this](unsigned ms) {
      ++delays_;
      colours_.push_back(drawing_state().color);
      delayed_ms_ += ms;
    });
  } else {
    set_delay_observer(nullptr);
  }
  int gd = DETECT;
  int gm = 0;
  initgraph(&gd, &gm, "c:\\tc\\bgi");
}

ScriptedRun::~ScriptedRun() {
  if (current_run != this) return;  // a later run has the platform now
  current_run = nullptr;
  set_key_read_observer(nullptr);
  set_delay_observer(nullptr);
  // Still thrown: a key read after the run would otherwise end the whole
  // process with status 0, which a test runner takes for a pass.
  set_script_end_handler([] { throw ScriptEnded{}; });
  choose_game_mode({});
  // Whatever the backend refers to dies with this run.
  configure_platform(RunConfig{});
}

std::optional<int> ScriptedRun::run_main() {
  try {
    return trivola::main();
  } catch (const ScriptEnded&) {
    return std::nullopt;
  }
}

ProgramRun run_program(const std::vector<std::uint8_t>& script, std::int64_t clock, const GameMode& mode) {
  ProgramRun result;
  ScriptedRunOptions options;
  options.clock = clock;
  options.keep_frames = true;
  options.count_delays = false;
  options.mode = mode;
  ScriptedRun run(script, std::move(options));
  const std::optional<int> status = run.run_main();
  result.returned = status.has_value();
  result.status = status.value_or(-1);
  result.script_ended = !status;
  result.frames = run.frames();
  return result;
}

}  // namespace trivola::test
