// levels_bench: how long levels 2 and 3 think per move, and how strong each
// level is: games against random play and against the original computer's
// rules, the opponent always moving first as the human does.
//
//   levels_bench [--games N] [--quick] [--table]
//
// With --table, one line per figure for run_all: name, value, goal met
// ("ok", "missed" or "-"), tab-separated. The games are shared out among a
// few processes (each with its own board and game state) and the results
// gathered; every game repeats exactly for the same --games.
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <span>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game/board.h"
#include "game/book.h"
#include "game/computer.h"
#include "game/lines.h"
#include "game/search.h"
#include "support/scripted_run.h"

namespace trivola::bench {
namespace {

enum Opponent { kRandomPlay, kOriginalRules, kOpponents };
constexpr const char* kOpponentNames[kOpponents] = {"random play", "the original computer's rules"};
constexpr int kLevels = 3;
constexpr int kWhite = 1, kBlue = 2;

struct Tally {
  int wins = 0, draws = 0, losses = 0;  // the level's, playing blue
};

struct Results {
  Tally tally[kLevels][kOpponents];
  std::vector<double> think_ms[kLevels];         // levels 2 and 3, per move
  std::vector<double> positions;                 // level 3, per move
  std::vector<double> level3_cpu_ms;             // level 3, per move: the worker's CPU time
  int solved = 0;                                // level 3 moves with an exact score
  int from_book = 0;                             // level 3 moves the book gave
};

int landing_row(int col) {
  int r = kFilas - 1;
  while (tabla[r][col] != 0) --r;
  return r;
}

// A small generator of the bench's own for random play, seeded per game.
struct Random {
  std::uint64_t s;
  int below(int n) {
    s ^= s << 13, s ^= s >> 7, s ^= s << 17;
    return static_cast<int>(s % static_cast<std::uint64_t>(n));
  }
};

// The original computer's rules, playing white: pc itself on the board with
// the two sides' codes swapped. Its drop is drawn headless, on the virtual
// clock its random columns are seeded from.
void swap_sides() {
  for (auto& row : tabla)
    for (auto& cell : row)
      if (cell != 0) cell = static_cast<std::int16_t>(3 - cell);
}
void original_rules_as_white() {
  swap_sides();
  pc();
  swap_sides();
  stat = 0;
  continuar = 0;
}

// The worker's own CPU time: a move's thinking without the time the
// machine's other work took the core from it.
double cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void level_as_blue(int level, Results& out) {
  if (level == 1) {
    pc();
    stat = 0;
    continuar = 0;
    return;
  }
  const auto t0 = std::chrono::steady_clock::now();
  const double cpu0 = cpu_ms();
  int col;
  if (level == 2) {
    col = level2_column(tabla, kBlue);
  } else {
    const SearchResult r = level3_search(tabla, kBlue);
    col = r.column;
    out.positions.push_back(static_cast<double>(r.positions));
    out.level3_cpu_ms.push_back(cpu_ms() - cpu0);
    out.solved += r.solved;
    out.from_book += r.from_book;
  }
  out.think_ms[level - 1].push_back(
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  linea = landing_row(col);
  columna = col;
  tabla[linea][columna] = kBlue;
}

// One game: white (the opponent) first; the winner's code, or 0 for a tie.
int play_game(int level, Opponent opponent, int game, Results& out) {
  // The drops are drawn headless, on a clock of the game's own; nobody
  // reads the delays, so none are counted.
  test::ScriptedRunOptions options;
  options.clock = test::kReferenceClock + 3607LL * game;
  options.count_delays = false;
  const test::ScriptedRun run({}, std::move(options));
  inicio();
  Random rnd{0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(game + 1)};
  for (int pieces = 0; pieces < kFilas * kColumnas; ++pieces) {
    const int side = pieces % 2 == 0 ? kWhite : kBlue;
    if (side == kBlue) {
      level_as_blue(level, out);
    } else if (opponent == kOriginalRules) {
      original_rules_as_white();
    } else {
      int col;
      do col = rnd.below(kColumnas);
      while (tabla[0][col] != 0);
      linea = landing_row(col);
      columna = col;
      tabla[linea][columna] = kWhite;
    }
    if (linea_de_3(linea, columna, side) == 1) return side;
  }
  return 0;
}

// What a worker sends back: the tallies, then each list as a count and its
// values.
void write_all(int fd, const void* p, std::size_t n) {
  const char* c = static_cast<const char*>(p);
  while (n > 0) {
    const ssize_t k = write(fd, c, n);
    if (k <= 0) std::exit(3);
    c += k, n -= static_cast<std::size_t>(k);
  }
}
bool read_all(int fd, void* p, std::size_t n) {
  char* c = static_cast<char*>(p);
  while (n > 0) {
    const ssize_t k = read(fd, c, n);
    if (k <= 0) return false;
    c += k, n -= static_cast<std::size_t>(k);
  }
  return true;
}
void send_list(int fd, const std::vector<double>& v) {
  const std::size_t n = v.size();
  write_all(fd, &n, sizeof n);
  write_all(fd, v.data(), n * sizeof(double));
}
bool receive_list(int fd, std::vector<double>& into) {
  std::size_t n = 0;
  if (!read_all(fd, &n, sizeof n)) return false;
  const std::size_t at = into.size();
  into.resize(at + n);
  return read_all(fd, into.data() + at, n * sizeof(double));
}

Results play_all(int games) {
  const int workers = std::clamp(static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)) / 2, 1, 8);
  std::vector<std::pair<pid_t, int>> children;
  for (int w = 0; w < workers; ++w) {
    int fds[2];
    if (pipe(fds) != 0) std::exit(3);
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      Results r;
      for (int level = 1; level <= kLevels; ++level)
        for (int o = 0; o < kOpponents; ++o)
          for (int g = w; g < games; g += workers) {
            const int winner = play_game(level, static_cast<Opponent>(o), g, r);
            Tally& t = r.tally[level - 1][o];
            (winner == kBlue ? t.wins : winner == kWhite ? t.losses : t.draws)++;
          }
      write_all(fds[1], r.tally, sizeof r.tally);
      write_all(fds[1], &r.solved, sizeof r.solved);
      write_all(fds[1], &r.from_book, sizeof r.from_book);
      for (const auto& v : r.think_ms) send_list(fds[1], v);
      send_list(fds[1], r.positions);
      send_list(fds[1], r.level3_cpu_ms);
      _exit(0);
    }
    close(fds[1]);
    children.push_back({pid, fds[0]});
  }
  Results all;
  for (auto [pid, fd] : children) {
    Results r;
    bool ok = read_all(fd, r.tally, sizeof r.tally) && read_all(fd, &r.solved, sizeof r.solved) &&
              read_all(fd, &r.from_book, sizeof r.from_book);
    for (auto& v : all.think_ms) ok = ok && receive_list(fd, v);
    ok = ok && receive_list(fd, all.positions) && receive_list(fd, all.level3_cpu_ms);
    close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!ok || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "levels_bench: a worker failed\n");
      std::exit(1);
    }
    for (int l = 0; l < kLevels; ++l)
      for (int o = 0; o < kOpponents; ++o) {
        all.tally[l][o].wins += r.tally[l][o].wins;
        all.tally[l][o].draws += r.tally[l][o].draws;
        all.tally[l][o].losses += r.tally[l][o].losses;
      }
    all.solved += r.solved;
    all.from_book += r.from_book;
  }
  return all;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(p / 100.0 * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

struct Row {
  std::string figure, value, goal;  // goal: "ok", "missed", "-"
};

std::vector<Row> rows_of(const Results& r, int games) {
  std::vector<Row> rows;
  char buf[160];
  for (int level = 2; level <= kLevels; ++level) {
    const auto& t = r.think_ms[level - 1];
    const double slowest = t.empty() ? 0 : *std::max_element(t.begin(), t.end()), median = percentile(t, 50);
    std::snprintf(buf, sizeof buf, "%.3f ms median, %.2f ms slowest", median, slowest);
    // Level 2: at most 0.05 ms median. Level 3, perfect play: at most 30 ms
    // median and 50 ms at the slowest.
    const bool met = level == 2 ? median <= 0.05 : median <= 30 && slowest <= 50;
    rows.push_back({"level " + std::to_string(level) + ": thinking per move, over " + std::to_string(t.size()) +
                        (level == 2 ? " moves (goal \xE2\x89\xA4 0.05 ms median)"
                                    : " moves (goal \xE2\x89\xA4 30 ms median, \xE2\x89\xA4 50 ms slowest)"),
                    buf, met ? "ok" : "missed"});
  }
  const auto& cpu = r.level3_cpu_ms;
  std::snprintf(buf, sizeof buf, "%.3f ms median, %.2f ms slowest", percentile(cpu, 50),
                cpu.empty() ? 0.0 : *std::max_element(cpu.begin(), cpu.end()));
  rows.push_back({"level 3: its own CPU time per move (the machine's other load left out)", buf, "-"});
  std::span<const unsigned char> book;
  load_book_bytes(book);
  std::snprintf(buf, sizeof buf, "%zu entries, %.1f KiB", book_entries(), static_cast<double>(book.size()) / 1024);
  rows.push_back({"level 3: its opening book", buf, "-"});
  const double moves = static_cast<double>(std::max<std::size_t>(r.positions.size(), 1));
  std::snprintf(buf, sizeof buf, "%.0f median, %.0f most; %.0f%% of moves solved, %.0f%% from the book",
                percentile(r.positions, 50),
                r.positions.empty() ? 0.0 : *std::max_element(r.positions.begin(), r.positions.end()),
                100.0 * r.solved / moves, 100.0 * r.from_book / moves);
  rows.push_back({"level 3: positions searched per move (budget " + std::to_string(kLevel3Budget) + ")", buf, "-"});
  for (int level = 1; level <= kLevels; ++level)
    for (int o = 0; o < kOpponents; ++o) {
      const Tally& t = r.tally[level - 1][o];
      const double pct = 100.0 * t.wins / games;
      std::snprintf(buf, sizeof buf, "%d wins, %d ties, %d losses (%.1f%%)", t.wins, t.draws, t.losses, pct);
      std::string goal = "-", figure = "level " + std::to_string(level) + " vs " + kOpponentNames[o] +
                                       " moving first, " + std::to_string(games) + " games";
      if (level == 3) {
        const double target = o == kRandomPlay ? 99 : 95;
        goal = pct >= target ? "ok" : "missed";
        figure += o == kRandomPlay ? " (goal \xE2\x89\xA5 99% wins)" : " (goal \xE2\x89\xA5 95% wins)";
      }
      rows.push_back({figure, buf, goal});
    }
  return rows;
}

}  // namespace
}  // namespace trivola::bench

int main(int argc, char** argv) {
  using namespace trivola::bench;
  int games = 1000;
  bool table = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) games = 100;
    else if (std::strcmp(argv[i], "--table") == 0) table = true;
    else if (std::strcmp(argv[i], "--games") == 0 && i + 1 < argc) games = std::max(1, std::atoi(argv[++i]));
    else {
      std::fprintf(stderr, "usage: levels_bench [--games N] [--quick] [--table]\n");
      return 2;
    }
  }
  const std::vector<Row> rows = rows_of(play_all(games), games);
  for (const Row& r : rows) {
    if (table)
      std::printf("%s\t%s\t%s\n", r.figure.c_str(), r.value.c_str(), r.goal.c_str());
    else
      std::printf("%-90s %s%s\n", r.figure.c_str(), r.value.c_str(), r.goal == "missed" ? "  (goal missed)" : "");
  }
  return 0;
}
