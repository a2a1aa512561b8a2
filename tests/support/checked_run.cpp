#include "support/checked_run.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/board.h"
#include "platform/framebuffer.h"
#include "platform/backends/headless/headless_backend.h"
#include "platform/run.h"
#include "platform/test_hooks.h"
#include "game/menu_loop.h"

namespace trivola::test {

namespace {

constexpr signed char kF8 = 0x42;

std::string cell_name(int row, int col) { return "(" + std::to_string(row) + "," + std::to_string(col) + ")"; }

int count_pieces(int code) {
  int n = 0;
  for (const auto& row : tabla)
    for (const auto cell : row) n += cell == code;
  return n;
}

bool board_full() { return count_pieces(0) == 0; }

// Written independently of the game's own line patterns, by walking the
// four directions from every cell.
bool has_four(int code) {
  constexpr int kSteps[4][2] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}};
  for (int r = 0; r < kFilas; ++r) {
    for (int c = 0; c < kColumnas; ++c) {
      for (const auto& step : kSteps) {
        int k = 0;
        for (; k < 4; ++k) {
          const int rr = r + k * step[0];
          const int cc = c + k * step[1];
          if (rr < 0 || rr >= kFilas || cc < 0 || cc >= kColumnas || tabla[rr][cc] != code) break;
        }
        if (k == 4) return true;
      }
    }
  }
  return false;
}

std::string board_problem() {
  for (int r = 0; r < kFilas; ++r)
    for (int c = 0; c < kColumnas; ++c)
      if (tabla[r][c] < 0 || tabla[r][c] > 2)
        return "cell " + cell_name(r, c) + " holds " + std::to_string(tabla[r][c]);
  for (int c = 0; c < kColumnas; ++c)
    for (int r = 0; r + 1 < kFilas; ++r)
      if (tabla[r][c] != 0 && tabla[r + 1][c] == 0)
        return "the piece at " + cell_name(r, c) + " floats over an empty cell";
  const int human = count_pieces(1);
  const int computer = count_pieces(2);
  if (human != computer && human != computer + 1)
    return std::to_string(human) + " human pieces against " + std::to_string(computer) + " of the computer";
  return "";
}

std::string game_state_problem() {
  if (stat < 0 || stat > 3) return "stat is " + std::to_string(stat);
  if (continuar != 0 && continuar != 1) return "continuar is " + std::to_string(continuar);
  if ((stat == 0) != (continuar == 0))
    return "stat " + std::to_string(stat) + " with continuar " + std::to_string(continuar);
  if (linea < 0 || linea >= kFilas || columna < 0 || columna >= kColumnas)
    return "last piece at " + cell_name(linea, columna);
  const bool human_four = has_four(1);
  if (human_four && stat != 3) return "the human has four in a row but stat is " + std::to_string(stat);
  if (stat == 3 && !human_four) return "stat 3 without a human four";
  // Whichever move made it, a computer four ends the game at once.
  if (has_four(2) && stat != 2) return "the computer has four in a row but stat is " + std::to_string(stat);
  if (stat == 1 && !board_full()) return "a tie on a board that is not full";
  if (stat == 2 && key != kF8 && !has_four(2)) return "stat 2 without F8 or a computer four";
  return "";
}

std::string drawing_state_problem() {
  const DrawingState& s = drawing_state();
  if (s.color < 0 || s.color > 15) return "drawing colour " + std::to_string(s.color);
  if (s.fill_color < 0 || s.fill_color > 15) return "fill colour " + std::to_string(s.fill_color);
  return "";
}

// Reading the whole screen at every frame is most of a checked run's work;
// it stays in bounds of the array, so the sanitizers' checks of every read
// are left out here.
#if defined(__clang__) || defined(__GNUC__)
#define TRIVOLA_UNCHECKED __attribute__((no_sanitize("address", "undefined")))
#else
#define TRIVOLA_UNCHECKED
#endif

TRIVOLA_UNCHECKED bool screen_in_palette(const Framebuffer& fb) {
  // Eight pixels a word; any bit above the low four of a pixel is out of
  // the palette.
  static_assert(sizeof(Framebuffer) % 8 == 0);
  const std::uint8_t* pixels = fb.data();
  std::uint64_t any = 0;
  for (std::size_t i = 0; i < fb.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, pixels + i, sizeof word);
    any |= word;
  }
  return (any & 0xF0F0F0F0F0F0F0F0ull) == 0;
}

std::string screen_problem(const Framebuffer& fb) {
  if (screen_in_palette(fb)) return "";
  for (std::size_t i = 0; i < fb.size(); ++i)
    if (fb[i] > 15)
      return "pixel (" + std::to_string(i % kScreenWidth) + "," + std::to_string(i / kScreenWidth) + ") holds " +
             std::to_string(fb[i]);
  return "";
}

struct ScriptUsedUp {};
struct Broken {
  std::string what;
};

void require(std::string problem, const char* where) {
  if (!problem.empty()) throw Broken{std::move(problem) + " (" + where + ")"};
}

// Keeps count of games: a game ends when continuar turns 1 between two key
// reads.
class Checker {
 public:
  Checker(CheckedRun& out, const GameOverObserver& on_game_over) : out_(out), on_game_over_(on_game_over) {}

  void drawing() {
    ++out_.drawings;
    require(board_problem(), "at a piece drawing");
    require(game_state_problem(), "at a piece drawing");
    require(drawing_state_problem(), "at a piece drawing");
  }

  void frame(const Framebuffer& fb) { require(screen_problem(fb), "in a frame shown"); }

  void key_read() {
    ++out_.key_reads;
    require(board_problem(), "at a key read");
    require(game_state_problem(), "at a key read");
    require(drawing_state_problem(), "at a key read");
    if (continuar == 1 && !game_over_seen_) {
      ++out_.games_finished;
      ++out_.results[static_cast<std::size_t>(stat)];
      if (on_game_over_) on_game_over_(out_);
    }
    game_over_seen_ = continuar == 1;
  }

 private:
  CheckedRun& out_;
  const GameOverObserver& on_game_over_;
  bool game_over_seen_ = false;
};

// The headless backend, with the checks at every frame and key read.
class CheckingBackend final : public Backend {
 public:
  explicit CheckingBackend(Checker& checker) : inner_(make_headless_backend()), checker_(checker) {}
  bool start(std::string& error) override { return inner_->start(error); }
  void present(const Framebuffer& fb, const ScreenRect& changed) override {
    checker_.frame(fb);
    inner_->present(fb, changed);
  }
  // Called by getch before each scripted code.
  void wait_until(std::optional<SteadyTime> deadline) override {
    checker_.key_read();
    inner_->wait_until(deadline);
  }
  std::optional<int> end_requested() const override { return inner_->end_requested(); }
  bool has_keyboard() const override { return inner_->has_keyboard(); }
  bool real_time() const override { return inner_->real_time(); }

 private:
  std::unique_ptr<Backend> inner_;
  Checker& checker_;
};

}  // namespace

std::string state_problem() {
  for (std::string p : {board_problem(), game_state_problem(), drawing_state_problem(), screen_problem(framebuffer())})
    if (!p.empty()) return p;
  return "";
}

CheckedRun run_checked(const std::uint8_t* data, std::size_t size, std::int64_t clock,
                       const GameOverObserver& on_game_over) {
  CheckedRun out;
  // As in a new process: the board and game state all zero, so that no run
  // depends on the one before it.
  inicio();
  Checker checker(out, on_game_over);
  RunConfig config;
  config.backend = std::make_unique<CheckingBackend>(checker);
  config.script = std::vector<std::uint8_t>(data, data + size);
  config.clock_seconds = clock;
  configure_platform(std::move(config));
  set_script_end_handler([] { throw ScriptUsedUp{}; });
  set_delay_observer([&checker](unsigned) { checker.drawing(); });
  try {
    // Each pass of main uses at least its S, so the script runs out.
    for (;;) {
      const int status = trivola::main();
      if (status != 0) throw Broken{"main returned " + std::to_string(status)};
      ++out.menu_returns;
    }
  } catch (const ScriptUsedUp&) {
    const std::string problem = state_problem();
    if (!problem.empty()) out.violation = problem + " (at the end)";
  } catch (const Broken& broken) {
    out.violation = broken.what;
  }
  set_delay_observer(nullptr);
  set_script_end_handler(nullptr);
  // The checker dies with this call; no backend may outlive it.
  configure_platform(RunConfig{});
  return out;
}

}  // namespace trivola::test
