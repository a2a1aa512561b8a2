#include "support/checked_run.h"

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/board.h"
#include "platform/drawing/framebuffer.h"
#include "platform/drawing/stroke_font.h"
#include "platform/test_hooks.h"
#include "support/screen_layout.h"
#include "support/scripted_run.h"

namespace trivola::test {

namespace {

constexpr signed char kF8 = 0x42;

std::string cell_name(int row, int col) {
  // Appended rather than joined with +: GCC 12 at -O3 takes the latter for
  // an overlapping copy (-Wrestrict).
  std::string name = "(";
  name += std::to_string(row);
  name += ',';
  name += std::to_string(col);
  name += ')';
  return name;
}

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

// With two players, F8 by either side gives the game to the other: blue's
// gives white stat 3 without a four.
std::string game_state_problem(int players = 1) {
  if (stat < 0 || stat > 3) return "stat is " + std::to_string(stat);
  if (continuar != 0 && continuar != 1) return "continuar is " + std::to_string(continuar);
  if ((stat == 0) != (continuar == 0))
    return "stat " + std::to_string(stat) + " with continuar " + std::to_string(continuar);
  if (linea < 0 || linea >= kFilas || columna < 0 || columna >= kColumnas)
    return "last piece at " + cell_name(linea, columna);
  const bool human_four = has_four(1);
  if (human_four && stat != 3) return "the human has four in a row but stat is " + std::to_string(stat);
  if (stat == 3 && !human_four && !(players == 2 && key == kF8)) return "stat 3 without a human four";
  // Whichever move made it, a computer four ends the game at once.
  if (has_four(2) && stat != 2) return "the computer has four in a row but stat is " + std::to_string(stat);
  if (stat == 1 && !board_full()) return "a tie on a board that is not full";
  if (stat == 2 && key != kF8 && !has_four(2)) return "stat 2 without F8 or a computer four";
  return "";
}

// The board on the screen: cell centres, the colours of the two sides, a
// piece of radius 21 in a hole of radius 23 with a brown rim.
constexpr int kHumanColour = kWhite;
constexpr int kComputerColour = kBlue;
constexpr int kRimColour = kBrown;
constexpr int kPieceRadius = 21;
constexpr int kHoleRadius = 23;

int colour_of_side(int code) { return code == kWhiteSide ? kHumanColour : code == kBlueSide ? kComputerColour : kBlack; }

// The colour cell (row, col) shows: 0 for an empty hole, else its piece's;
// -1 with `why` when it is neither (a piece of the wrong size, no rim, a
// mix of colours).
int cell_on_screen(int row, int col, std::string& why) {
  const int cx = 135 + 62 * col, cy = 170 + 50 * row;
  constexpr int kDirections[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  const int inside = get_pixel(cx, cy);
  auto differs = [&](int distance, int want, const char* what) {
    for (const auto& d : kDirections) {
      const int x = cx + d[0] * distance, y = cy + d[1] * distance;
      if (get_pixel(x, y) != want) {
        why = "cell " + cell_name(row, col) + ": " + what + " at (" + std::to_string(x) + "," + std::to_string(y) +
              ") is colour " + std::to_string(get_pixel(x, y)) + ", not " + std::to_string(want);
        return true;
      }
    }
    return false;
  };
  if (differs(15, inside, "the inside") || differs(kPieceRadius, inside, "the piece's edge") ||
      differs(kPieceRadius + 1, 0, "the ring inside the rim") || differs(kHoleRadius, kRimColour, "the hole's rim"))
    return -1;
  if (inside != 0 && inside != kHumanColour && inside != kComputerColour) {
    why = "cell " + cell_name(row, col) + " shows a piece of colour " + std::to_string(inside);
    return -1;
  }
  return inside;
}

// Nothing but the result line is drawn below the board's holes.
constexpr int kBelowTheBoard = 445;
constexpr std::size_t kBelowTheBoardBytes = static_cast<std::size_t>((kScreenHeight - kBelowTheBoard) * kScreenWidth);
using BelowTheBoard = std::array<std::uint8_t, kBelowTheBoardBytes>;

// The rows below the board as the result line alone makes them. The
// framebuffer is borrowed for it and given back.
void draw_result_rows(int stat, int colour, int players, BelowTheBoard& rows) {
  const Framebuffer saved = framebuffer();
  const bool was_dirty = framebuffer_dirty();
  framebuffer().fill(0);
  const LaidOutText line = players == 2 ? two_player_result_line_layout(stat, colour) : result_line_layout(stat, colour);
  draw_stroke_text(line.x, line.y, line.text.c_str(), line.font, line.size, line.colour);
  std::memcpy(rows.data(), framebuffer().data() + kBelowTheBoard * kScreenWidth, rows.size());
  framebuffer() = saved;
  if (!was_dirty) set_framebuffer_dirty(false);
}

// Drawn once for each text in each colour a result line can have (the two
// sides', and the board's yellow), kept in static storage: a long run's
// heap stays as it was after its first games.
const BelowTheBoard& expected_result_rows(int stat, int colour, int players) {
  static std::array<std::array<std::array<std::optional<BelowTheBoard>, 3>, 3>, 2> kept;
  static BelowTheBoard other;
  const int slot = colour == kComputerColour ? 0 : colour == kYellow ? 1 : colour == kHumanColour ? 2 : -1;
  if (slot < 0) {
    draw_result_rows(stat, colour, players, other);
    return other;
  }
  std::optional<BelowTheBoard>& rows = kept[players == 2][static_cast<std::size_t>(stat - 1)][static_cast<std::size_t>(slot)];
  if (!rows) draw_result_rows(stat, colour, players, rows.emplace());
  return *rows;
}

// What differs below the board from the result line of `stat` (1-3) in
// `colour`, or from nothing at all (stat 0, during a game). The message is
// made only for a difference: a long run checks this at every key.
std::string below_the_board_problem(int stat_shown, int colour, int players = 1) {
  const BelowTheBoard* expected = stat_shown == 0 ? nullptr : &expected_result_rows(stat_shown, colour, players);
  const std::uint8_t* rows = framebuffer().data() + kBelowTheBoard * kScreenWidth;
  for (std::size_t i = 0; i < kBelowTheBoardBytes; ++i) {
    const int want = expected ? (*expected)[i] : 0;
    if (rows[i] == want) continue;
    const std::string what = expected ? "the result line for stat " + std::to_string(stat_shown) + " in colour " +
                                            std::to_string(colour)
                                      : std::string("below the board during a game");
    return what + ": pixel (" + std::to_string(i % kScreenWidth) + "," +
           std::to_string(kBelowTheBoard + static_cast<int>(i / kScreenWidth)) + ") is colour " +
           std::to_string(rows[i]) + ", not " + std::to_string(want);
  }
  return "";
}

struct Broken {
  std::string what;
};

void require(std::string problem, const char* where) {
  if (!problem.empty()) throw Broken{std::move(problem) + " (" + where + ")"};
}

// The screens that must look the same each time they are shown.
class SameEachTime {
 public:
  std::string problem(const char* name) {
    const Framebuffer& now = framebuffer();
    if (!first_) {
      first_ = now;
      return "";
    }
    if (std::memcmp(first_->data(), now.data(), now.size()) == 0) return "";
    std::size_t i = 0;
    while ((*first_)[i] == now[i]) ++i;
    return std::string(name) + " differs from the first time it was shown, at (" + std::to_string(i % kScreenWidth) +
           "," + std::to_string(i / kScreenWidth) + ")";
  }

 private:
  std::optional<Framebuffer> first_;
};

// Follows the menu loop by the codes the game reads, and checks at every
// drawing and key read what the screen must show there.
class Checker {
 public:
  Checker(CheckedRun& out, const GameOverObserver& on_game_over, const GameMode& mode)
      : out_(out), on_game_over_(on_game_over), players_(mode.players), assist_(mode.assist) {
    placed_.reserve(kFilas * kColumnas);
  }

  void drawing() {
    ++out_.drawings;
    if (screen_ != Screen::game) throw Broken{"a piece drawn outside a game"};
    note_new_pieces();
    require(board_problem(), "at a piece drawing");
    require(game_state_problem(players_), "at a piece drawing");
    require(cells_problem(true), "at a piece drawing");
  }

  void key_read(int code) {
    ++out_.key_reads;
    check_screen("at a key read");
    switch (screen_) {
      case Screen::menu:
        if (code == 'J' || code == 'j') start_game();
        if (code == 'P' || code == 'p') screen_ = Screen::credits;
        if (code == 'I' || code == 'i') screen_ = Screen::instructions;
        return;
      case Screen::credits:
      case Screen::instructions: screen_ = Screen::menu; return;
      case Screen::game:
        // The key that leaves the result line brings the menu back; with
        // the assist, U or Backspace there takes a move back and the game
        // goes on, even with no move to take (a give-up as the first key is
        // withdrawn).
        if (continuar == 1 && !(assist_ && (code == 'U' || code == 'u' || code == 8)))
          screen_ = Screen::menu;
        return;
    }
  }

  // Where the keys ran out, the program waits on the screen it shows.
  void at_end() { check_screen("at the end"); }

 private:
  enum class Screen { menu, game, credits, instructions };

  void check_screen(const char* where) {
    require(board_problem(), where);
    require(game_state_problem(players_), where);
    switch (screen_) {
      case Screen::menu: require(menu_.problem("the menu"), where); return;
      case Screen::credits: require(credits_.problem("the credits"), where); return;
      case Screen::instructions: require(instructions_.problem("the instructions"), where); return;
      case Screen::game:
        note_new_pieces();
        require(cells_problem(false), where);
        if (continuar == 0) {
          require(below_the_board_problem(0, 0), where);
          return;
        }
        require(result_line_problem(stat, last_colour(), players_), where);
        ++out_.games_finished;
        ++out_.results[static_cast<std::size_t>(stat)];
        if (on_game_over_) on_game_over_(out_);
        return;
    }
  }

  // The colour of the last piece on the board, or the board's yellow.
  int last_colour() const {
    if (placed_.empty()) return kYellow;
    const auto [row, col] = placed_.back();
    return colour_of_side(tabla[row][col]);
  }

  void start_game() {
    screen_ = Screen::game;
    placed_.clear();
    std::memset(seen_, 0, sizeof seen_);  // the board the game begins with
  }

  // The pieces in the order they came, from the cells that filled since
  // last time; a piece taken back (undo) leaves the order.
  void note_new_pieces() {
    for (int r = 0; r < kFilas; ++r)
      for (int c = 0; c < kColumnas; ++c) {
        if (seen_[r][c] == 0 && tabla[r][c] != 0) placed_.push_back({r, c});
        if (seen_[r][c] != 0 && tabla[r][c] == 0) std::erase(placed_, std::pair{r, c});
        seen_[r][c] = tabla[r][c];
      }
  }

  CheckedRun& out_;
  const GameOverObserver& on_game_over_;
  Screen screen_ = Screen::menu;
  SameEachTime menu_, credits_, instructions_;
  const int players_;
  const bool assist_;
  std::int16_t seen_[kFilas][kColumnas] = {};
  // The pieces of this game in the order they were placed: the last one's
  // colour is the result line's.
  std::vector<std::pair<int, int>> placed_;
};

// Types events at the keyboard the way a backend does: through the key
// translation, into the key queue.
class Typist {
 public:
  explicit Typist(const std::vector<TypedEvent>& events) : events_(events) {}

  // At a wait of the program: past the pause it was stopped at, if this
  // wait is the one it waits for, then up to the next pause. False when
  // nothing was left to type.
  bool type(bool key_wait) {
    if (next_ == events_.size()) return false;
    const TypedEvent& stopped_at = events_[next_];
    if (stopped_at.kind == TypedEvent::pause) {
      if (stopped_at.until_key_wait && !key_wait) return true;
      ++next_;
    }
    while (next_ < events_.size() && events_[next_].kind != TypedEvent::pause) {
      const TypedEvent& e = events_[next_++];
      KeyOutcome outcome;
      if (e.kind == TypedEvent::key_down) outcome = translator_.key_down(e.key);
      if (e.kind == TypedEvent::key_up) translator_.key_up();
      if (e.kind == TypedEvent::text) outcome = translator_.text(e.utf8);
      for (const KeyPress& press : outcome.presses) push_key_press(press);
    }
    return true;
  }

 private:
  const std::vector<TypedEvent>& events_;
  std::size_t next_ = 0;
  KeyTranslator translator_;
};

// No screen, no clock; the keyboard is the typist's, who types on at every
// wait for a key until nothing is left.
class TypingBackend final : public Backend {
 public:
  explicit TypingBackend(Typist& typist) : typist_(typist) {}
  bool start(std::string&) override { return true; }
  void present(const Framebuffer&, const RowSpans&) override {}
  void wait_until(std::optional<SteadyTime> deadline) override {
    if (!deadline && !typist_.type(true)) throw ScriptEnded{};
  }
  std::optional<int> end_requested() const override { return std::nullopt; }
  bool real_time() const override { return false; }

 private:
  Typist& typist_;
};

// Runs trivola::main over and over until the keys are used up or a rule
// breaks; `at_drawing` is called at every piece drawing too.
CheckedRun run(std::vector<std::uint8_t> script, ScriptedRunOptions options, const GameOverObserver& on_game_over,
               const std::function<void()>& at_drawing) {
  CheckedRun out;
  // As in a new process: the board and game state all zero, so that no run
  // depends on the one before it.
  inicio();
  Checker checker(out, on_game_over, options.mode);
  // The checker watches the delays; counting them too would grow with the run.
  options.count_delays = false;
  // Gone before the checker, and with it the backend and what it refers to.
  ScriptedRun scripted(std::move(script), std::move(options));
  set_delay_observer([&](unsigned) {
    checker.drawing();
    if (at_drawing) at_drawing();
  });
  set_key_read_observer([&checker](int code) { checker.key_read(code); });
  try {
    // Each pass of main uses at least its S, so the keys run out.
    while (const std::optional<int> status = scripted.run_main()) {
      if (*status != 0) throw Broken{"main returned " + std::to_string(*status)};
      ++out.menu_returns;
    }
    checker.at_end();
  } catch (const Broken& broken) {
    out.violation = broken.what;
  }
  return out;
}

}  // namespace

std::string state_problem() {
  for (std::string p : {board_problem(), game_state_problem()})
    if (!p.empty()) return p;
  return "";
}

std::string cells_problem(bool falling) {
  bool falling_seen = false;
  for (int r = 0; r < kFilas; ++r)
    for (int c = 0; c < kColumnas; ++c) {
      std::string why;
      const int shown = cell_on_screen(r, c, why);
      if (shown < 0) return why;
      const int want = colour_of_side(tabla[r][c]);
      if (shown == want) continue;
      if (falling && !falling_seen && want == 0) {
        falling_seen = true;  // the piece on its way down
        continue;
      }
      return "cell " + cell_name(r, c) + " holds " + std::to_string(tabla[r][c]) + " but shows colour " +
             std::to_string(shown);
    }
  return "";
}

std::string result_line_problem(int stat_shown, int colour, int players) {
  if (stat_shown < 1 || stat_shown > 3) return "no result line for stat " + std::to_string(stat_shown);
  return below_the_board_problem(stat_shown, colour, players);
}

CheckedRun run_checked(const std::uint8_t* codes, std::size_t size, std::int64_t clock,
                       const GameOverObserver& on_game_over, const GameMode& mode) {
  ScriptedRunOptions options;
  options.clock = clock;
  options.mode = mode;
  return run(std::vector<std::uint8_t>(codes, codes + size), std::move(options), on_game_over, nullptr);
}

CheckedRun run_checked_keyboard(const std::vector<TypedEvent>& events, std::int64_t clock,
                                const GameOverObserver& on_game_over) {
  Typist typist(events);
  ScriptedRunOptions options;
  options.clock = clock;
  options.keyboard = std::make_unique<TypingBackend>(typist);
  // Keys typed while a piece falls wait in the queue, or overflow it.
  return run({}, std::move(options), on_game_over, [&typist] { typist.type(false); });
}

}  // namespace trivola::test
