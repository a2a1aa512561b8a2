// The program, or any part of it, run in this process with no screen: the
// platform headless with graphics started, the keys from a script, the
// clock fixed. The one way tests, benchmarks and fuzz targets run it.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/modes.h"
#include "platform/backend.h"
#include "platform/drawing/framebuffer.h"

namespace trivola::test {

// The clock of the reference pictures (scripts/make-golden.sh) and of every
// scripted run unless told otherwise: the computer's random columns, and so
// whole games, repeat exactly.
constexpr std::int64_t kReferenceClock = 1700000000;

// Thrown by getch() when the script is used up: the code under test asked
// for one key more than the script holds. A test that does not expect it
// fails with this message.
struct ScriptEnded : std::exception {
  const char* what() const noexcept override {
    return "the key script ran out: getch() asked for one key more than the script held";
  }
};

// Codes as getch() hands them out: an F-key is 0 and then its scan code.
std::vector<std::uint8_t> F(int n);  // F1..F10
std::vector<std::uint8_t> ch(char c);  // one plain character
std::vector<std::uint8_t> keys(std::initializer_list<std::vector<std::uint8_t>> parts);
// The codes of key-script text ("j F4 F2"); throws std::invalid_argument
// with the parser's message on a bad script.
std::vector<std::uint8_t> script_codes(std::string_view text);
// The codes of tests/golden/NAME.keys, the key files the reference pictures
// are played from (with the reference clock).
std::vector<std::uint8_t> golden_script(const std::string& name);

struct ScriptedRunOptions {
  // time() starts here; nullopt: the real clock.
  std::optional<std::int64_t> clock = kReferenceClock;
  // Every frame the program shows is kept (frames()).
  bool keep_frames = false;
  // delays(), delayed_ms() and delay_colours() are counted. A long run, or
  // one that watches delays itself (set_delay_observer), turns it off.
  bool count_delays = true;
  // Instead of the headless screen and the script: a backend that brings
  // the keys itself, as typed at a keyboard. It throws ScriptEnded where
  // it has no more to type.
  std::unique_ptr<Backend> keyboard;
  // The games are played in this mode (two players, a level, assist); the
  // original game's by default, and again once the run is over.
  GameMode mode;
};

// While alive, the platform runs as set out above, and getch() throws
// ScriptEnded after the script's last code. Constructing a new run starts
// the platform afresh; the last one to go leaves no backend behind, and
// getch() throwing ScriptEnded at once.
class ScriptedRun {
 public:
  explicit ScriptedRun(std::vector<std::uint8_t> script = {}, std::optional<std::int64_t> clock = kReferenceClock);
  ScriptedRun(std::vector<std::uint8_t> script, ScriptedRunOptions options);
  ~ScriptedRun();
  ScriptedRun(const ScriptedRun&) = delete;
  ScriptedRun& operator=(const ScriptedRun&) = delete;

  // Runs the whole program (trivola::main): its status when it returned
  // (S at the menu), nullopt when it asked for one key more than there was.
  std::optional<int> run_main();

  // delay() calls and their total length since the run began; one delay is
  // one drawing of ficha.
  int delays() const { return delays_; }
  std::uint64_t delayed_ms() const { return delayed_ms_; }
  // The drawing colour current at each delay: the colour of each ficha.
  const std::vector<int>& delay_colours() const { return colours_; }

  // With keep_frames: one frame per present, in order; the program
  // presents when it waits, so each is a screen it waited on.
  const std::vector<Framebuffer>& frames() const { return frames_; }

 private:
  int delays_ = 0;
  std::uint64_t delayed_ms_ = 0;
  std::vector<int> colours_;
  std::vector<Framebuffer> frames_;
};

// The whole program played from `script` until it returns or asks for one
// key more, with every screen it waited on, its games in `mode`.
struct ProgramRun {
  bool returned = false;      // trivola::main returned (S at the menu)
  int status = -1;            // what it returned
  bool script_ended = false;  // it asked for one key more than the script held
  std::vector<Framebuffer> frames;
};
ProgramRun run_program(const std::vector<std::uint8_t>& script, std::int64_t clock = kReferenceClock,
                       const GameMode& mode = {});

}  // namespace trivola::test
