// One run of one program under the watched X screen, and the figures taken
// from outside while it runs: start-up, memory, idle CPU, key latency, and
// (for trivola4) the fall of pieces.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/xvfb_server.h"
#include "xclient/proc_status.h"
#include "xclient/screen_watch.h"

namespace trivola::bench {

struct ProgramSpec {
  std::string name;
  std::vector<std::string> argv;
  Picture first;            // what it shows once started (trivola4: the menu)
  Picture after_key;        // what it shows after `key` (trivola4: the credits)
  unsigned long key = 0;    // keysyms
  unsigned long back_key = 0;  // from after_key back to first
};

struct Startup {
  double map_ms = 0;    // exec -> window mapped
  double frame_ms = 0;  // exec -> first complete frame on screen
  MemoryAndSwitches at_menu;  // read once the screen has been still for a while
};

struct Idle {
  double seconds = 0;
  double cpu_ms = 0;                    // utime + stime
  std::optional<double> on_cpu_ms;      // schedstat, to the nanosecond
  long wakeups = 0;                     // voluntary context switches
};

struct Latency {
  std::vector<double> forward_ms;  // key -> after_key complete on screen
  std::vector<double> back_ms;     // back_key -> first complete on screen
  // CPU time each forward key cost the program and the X server, measured
  // from just before the key to once its screen was complete.
  std::vector<double> program_cpu_ms;
  std::vector<double> server_cpu_ms;
  int failures = 0;
};

// One drawing: one or more changed rectangles arriving together.
struct Drawing {
  Clock::time_point at;
  Rect area;  // window coordinates, the union of the rectangles
};

struct Fall {
  double key_to_first_ms = 0;       // F1 -> first drawing of the piece
  std::vector<double> intervals_ms; // 11: each drawing to the next, the last one to the next drop's first drawing
  double total_ms = 0;              // first drawing -> end of the last pause
};

// A key that changes nothing on the screen (trivola4: 'x' at the menu).
struct UnchangedKey {
  std::vector<double> pixels_sent;     // damaged pixels of the window after each tap
  std::vector<double> program_cpu_ms;  // the program's CPU time for each
};

struct WholeGame {
  std::vector<double> intervals_ms;  // every drawing to the next within a turn, in order
  int turns = 0;                     // key presses that dropped a piece
  int drawings = 0;
  bool finished = false;             // the result line appeared
};

class Session {
 public:
  // The program's window opens on `server`, whose CPU time is counted too.
  Session(ScreenWatch& watch, const ProgramSpec& program, const std::string& log_path, const test::XvfbServer& server)
      : watch_(watch), program_(program), log_path_(log_path), server_(server) {}
  ~Session() { child_.stop(std::chrono::seconds(1)); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Starts the program and waits for its first complete frame.
  std::optional<Startup> start(std::string& error);
  Idle idle(double seconds);
  Latency key_latency(int tries);
  // Taps `key` `tries` times at the first screen, each followed by stillness.
  UnchangedKey unchanged_key(unsigned long key, int tries);
  // trivola4 only: 'j', then F1 into the empty first column.
  std::optional<Fall> first_fall(std::string& error);
  // trivola4 only, from the menu: 'j', then `moves` (keysyms), each one
  // once the screen has been still for a while.
  WholeGame play_game(const std::vector<unsigned long>& moves);

 private:
  std::vector<Drawing> drawings_after(Clock::duration quiet, Clock::time_point limit);
  Rect window_area(const Rect& root_area) const;

  ScreenWatch& watch_;
  const ProgramSpec& program_;
  std::string log_path_;
  const test::XvfbServer& server_;
  test::Process child_;
  Rect window_;
  Window window_id_ = 0;
};

}  // namespace trivola::bench
