// Runs the game in-process on the headless platform, with the keyboard
// replaced by a script of key codes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

namespace trivola::test {

// Thrown by getch() when the script is used up: the code under test asked
// for one key more than the script holds.
struct ScriptEnded {};

// Codes as getch() hands them out: an F-key is 0 and then its scan code.
std::vector<std::uint8_t> F(int n);                 // F1..F10
std::vector<std::uint8_t> ch(char c);               // one plain character
std::vector<std::uint8_t> keys(std::initializer_list<std::vector<std::uint8_t>> parts);

// While alive, the platform is headless with graphics started, getch()
// reads `script` and throws ScriptEnded after its last code, and every
// delay() is counted. Constructing a new session starts the platform afresh.
class HeadlessSession {
 public:
  explicit HeadlessSession(std::vector<std::uint8_t> script = {},
                           std::optional<std::int64_t> clock_seconds = std::nullopt);
  ~HeadlessSession();
  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;

  // delay() calls and their total length since the session began or since
  // reset_delays(); one delay is one drawing of ficha.
  int delays() const { return static_cast<int>(colours_.size()); }
  std::uint64_t delayed_ms() const { return delayed_ms_; }
  // The drawing colour current at each delay: the colour of each ficha.
  const std::vector<int>& delay_colours() const { return colours_; }
  void reset_delays();

 private:
  std::vector<int> colours_;
  std::uint64_t delayed_ms_ = 0;
};

}  // namespace trivola::test
