/*
 * Launches a program on the test X server and times it from outside, by tapping keys and reading
 * the damage and map events that ScreenWatch queues. A session must be started first: start() sets
 * the window rectangle and id and the child process that the measuring methods rely on. The
 * measuring methods share one event queue, so they drain it between steps to keep one step's
 * drawing out of the next one's figures. CPU figures are differences between counters read before
 * and after a step.
 */
#include "xclient/sessions.h"

#include <X11/keysym.h>

#include <algorithm>

#include "screens/board_geometry.h"

namespace trivola::bench {

namespace {

using std::chrono::milliseconds;

// Board geometry of trivola4 at scale 1: the first column's holes.
constexpr int kHoleSize = 2 * kHoleRadius + 1;
// Runs from the top edge of the first row's hole to the bottom edge of the last row's. Adding a
// whole kHoleSize to the distance between centres covers the radius at both ends and the centre
// pixel.
constexpr Rect kFirstColumn{hole_x(0) - kHoleRadius, hole_y(0) - kHoleRadius, kHoleSize,
                            hole_y(kBoardRows - 1) - hole_y(0) + kHoleSize};
// Below the board's last row: only the result line is drawn there.
constexpr int kResultLineTop = 450;
// Drawings of one present arrive together; the game's are 150 ms apart.
constexpr auto kSameDrawing = milliseconds(2);

// Smallest rectangle holding both, gaps included: {0,0,10,10} and {20,5,10,10} give {0,0,30,15}.
Rect unite(const Rect& a, const Rect& b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Shared edges count as inside, so a rectangle equal to `outer` passes.
bool inside(const Rect& r, const Rect& outer) {
  return r.x >= outer.x && r.y >= outer.y && r.x + r.w <= outer.x + outer.w && r.y + r.h <= outer.y + outer.h;
}

}  // namespace

// Valid only once start() has stored the window's position.
Rect Session::window_area(const Rect& root_area) const {
  return {root_area.x - window_.x, root_area.y - window_.y, root_area.w, root_area.h};
}

std::optional<Startup> Session::start(std::string& error) {
  // Drops map events queued before the launch, which could otherwise be taken for this program's
  // window.
  watch_.discard_pending();
  test::ProcessOptions options;
  options.env = server_.env();
  options.out_log = log_path_;
  options.err_log = log_path_;
  child_ = test::Process::start(program_.argv, options);
  if (!child_.running()) {
    error = "cannot start " + program_.argv[0] + ": " + child_.error();
    return std::nullopt;
  }
  const auto started = child_.started();
  // One deadline covers both waits, so a window that maps after 8 s leaves 2 s for its first
  // frame.
  const auto deadline = started + std::chrono::seconds(10);
  Startup s;
  while (auto e = watch_.next(deadline)) {
    // Smaller windows are passed over. A larger one is accepted here and then rejected by the
    // exact size check, which can report its size. Leaving the loop at once keeps later damage
    // queued for wait_for(), which compares the screen only after a damage event.
    if (e->kind == ScreenEvent::kMapped && e->area.w >= program_.first.width && e->area.h >= program_.first.height) {
      window_ = e->area;
      window_id_ = e->window;
      s.map_ms = ms_between(started, e->at);
      break;
    }
  }
  if (!window_id_) {
    error = program_.name + ": no window within 10 s (see " + log_path_ + ")";
    return std::nullopt;
  }
  if (window_.w != program_.first.width || window_.h != program_.first.height) {
    error = program_.name + ": window is " + std::to_string(window_.w) + "x" + std::to_string(window_.h);
    return std::nullopt;
  }
  const auto shown = watch_.wait_for(window_, program_.first, deadline);
  if (!shown) {
    error = program_.name + ": the expected first frame never appeared";
    return std::nullopt;
  }
  s.frame_ms = ms_between(started, *shown);
  // Whatever start-up still does (an expose redraw) is over by then.
  watch_.settle(milliseconds(300), Clock::now() + std::chrono::seconds(3));
  // Read before focus() so that the program's reaction to gaining focus and the pointer is not
  // counted.
  const auto status = read_status(child_.pid());
  if (!status) {
    error = program_.name + ": no /proc status (did it end?)";
    return std::nullopt;
  }
  s.at_menu = *status;
  watch_.focus(window_id_, window_);
  // Drains whatever drawing the focus change causes.
  watch_.settle(milliseconds(50), Clock::now() + std::chrono::seconds(1));
  return s;
}

Idle Session::idle(double seconds) {
  Idle out;
  const auto cpu0 = cpu_ms(child_.pid());
  const auto ns0 = on_cpu_ns(child_.pid());
  const auto st0 = read_status(child_.pid());
  const auto t0 = Clock::now();
  const auto until = t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  // The quiet time is 1 ms longer than the whole span, so `until` is the limit that applies even
  // when events arrive. With a shorter quiet time a still screen would end the measurement early.
  watch_.settle(until - t0 + milliseconds(1), until);
  const auto cpu1 = cpu_ms(child_.pid());
  const auto ns1 = on_cpu_ns(child_.pid());
  const auto st1 = read_status(child_.pid());
  out.seconds = ms_between(t0, Clock::now()) / 1000.0;
  // A counter that could not be read leaves its field at the default: 0 here and for wakeups,
  // nullopt for on_cpu_ms.
  if (cpu0 && cpu1) out.cpu_ms = *cpu1 - *cpu0;
  if (ns0 && ns1) out.on_cpu_ms = static_cast<double>(*ns1 - *ns0) / 1e6;
  if (st0 && st1) out.wakeups = st1->voluntary_switches - st0->voluntary_switches;
  return out;
}

Latency Session::key_latency(int tries) {
  Latency out;
  for (int i = 0; i < tries; ++i) {
    const auto program0 = on_cpu_ns(child_.pid());
    const auto server0 = on_cpu_ns(server_.pid());
    const auto t = watch_.tap(program_.key);
    const auto at = watch_.wait_for(window_, program_.after_key, t + std::chrono::seconds(2));
    if (!at) {
      // Stop at the first failure: the next try assumes the first screen is showing, which is no
      // longer certain. `failures` is therefore 0 or 1.
      ++out.failures;
      break;
    }
    out.forward_ms.push_back(ms_between(t, *at));
    const auto program1 = on_cpu_ns(child_.pid());
    const auto server1 = on_cpu_ns(server_.pid());
    // Skipped when a reading fails, so the CPU lists can be shorter than forward_ms and their
    // indexes need not match.
    if (program0 && program1) out.program_cpu_ms.push_back(static_cast<double>(*program1 - *program0) / 1e6);
    // The server's share includes reading the screen back for this client.
    if (server0 && server1) out.server_cpu_ms.push_back(static_cast<double>(*server1 - *server0) / 1e6);
    watch_.settle(milliseconds(30), Clock::now() + std::chrono::seconds(1));
    const auto t2 = watch_.tap(program_.back_key);
    const auto back = watch_.wait_for(window_, program_.first, t2 + std::chrono::seconds(2));
    if (!back) {
      ++out.failures;
      // Here forward_ms already holds this try, so it ends one entry longer than back_ms.
      break;
    }
    out.back_ms.push_back(ms_between(t2, *back));
    watch_.settle(milliseconds(30), Clock::now() + std::chrono::seconds(1));
  }
  return out;
}

UnchangedKey Session::unchanged_key(unsigned long key, int tries) {
  UnchangedKey out;
  for (int i = 0; i < tries; ++i) {
    const auto program0 = on_cpu_ns(child_.pid());
    watch_.tap(key);
    double pixels = 0;
    // Sums whole rectangles, overlaps included: two 10x10 rectangles on the same spot count as 200
    // pixels. A key that draws nothing records 0.
    for (const ScreenEvent& e : watch_.settle(milliseconds(150), Clock::now() + std::chrono::seconds(2)))
      if (e.kind == ScreenEvent::kDamage && e.area.intersects(window_)) pixels += static_cast<double>(e.area.w) * e.area.h;
    const auto program1 = on_cpu_ns(child_.pid());
    out.pixels_sent.push_back(pixels);
    if (program0 && program1) out.program_cpu_ms.push_back(static_cast<double>(*program1 - *program0) / 1e6);
  }
  return out;
}

std::vector<Drawing> Session::drawings_after(Clock::duration quiet, Clock::time_point limit) {
  std::vector<Drawing> out;
  for (const ScreenEvent& e : watch_.settle(quiet, limit)) {
    if (e.kind != ScreenEvent::kDamage || !e.area.intersects(window_)) continue;
    const Rect area = window_area(e.area);
    // Compared with the group's first rectangle, since `at` is not moved on merging. Rectangles at
    // 0, 1.5 and 3 ms become two drawings: the first two together, the third alone.
    if (!out.empty() && e.at - out.back().at <= kSameDrawing)
      out.back().area = unite(out.back().area, area);
    else
      out.push_back({e.at, area});
  }
  return out;
}

std::optional<Fall> Session::first_fall(std::string& error) {
  watch_.tap(XK_j);
  // Also drains the board's own drawing, which would otherwise be counted as part of the fall.
  if (drawings_after(milliseconds(400), Clock::now() + std::chrono::seconds(5)).empty()) {
    error = "no board after 'j'";
    return std::nullopt;
  }
  const auto t = watch_.tap(XK_F1);
  // The quiet time must exceed the 150 ms between drawings, or the list would be cut off in
  // mid-fall.
  const std::vector<Drawing> d = drawings_after(milliseconds(600), Clock::now() + std::chrono::seconds(15));
  // Eleven intervals need twelve drawings; the twelfth only closes the last interval, so it is not
  // checked against the first column.
  if (d.size() < 12) {
    error = "F1 gave " + std::to_string(d.size()) + " drawings; expected 11 and then the computer's move";
    return std::nullopt;
  }
  for (int i = 0; i < 11; ++i) {
    if (!inside(d[static_cast<std::size_t>(i)].area, kFirstColumn)) {
      error = "drawing " + std::to_string(i + 1) + " of the fall is outside the first column";
      return std::nullopt;
    }
  }
  Fall f;
  f.key_to_first_ms = ms_between(t, d[0].at);
  for (std::size_t i = 0; i < 11; ++i) f.intervals_ms.push_back(ms_between(d[i].at, d[i + 1].at));
  // Equals the sum of the eleven intervals: at 150 ms each, 1650 ms.
  f.total_ms = ms_between(d[0].at, d[11].at);
  return f;
}

WholeGame Session::play_game(const std::vector<unsigned long>& moves) {
  WholeGame g;
  watch_.tap(XK_j);
  // The result is dropped on purpose: the board's first drawing belongs to no turn.
  drawings_after(milliseconds(400), Clock::now() + std::chrono::seconds(5));
  for (unsigned long key : moves) {
    watch_.tap(key);
    // A turn: the human's drop, the computer's, perhaps the result line;
    // 150 ms apart, so half a second of stillness ends it.
    const std::vector<Drawing> d = drawings_after(milliseconds(500), Clock::now() + std::chrono::seconds(30));
    // A key that drew nothing is not a turn, and the remaining moves are still played.
    if (d.empty()) continue;
    ++g.turns;
    g.drawings += static_cast<int>(d.size());
    for (std::size_t i = 0; i + 1 < d.size(); ++i) g.intervals_ms.push_back(ms_between(d[i].at, d[i + 1].at));
    // Tests the bottom edge: y 440 with height 10 ends at 450 and does not count, height 11 does.
    // Once set, the flag stays set.
    for (const Drawing& drawing : d) g.finished = g.finished || drawing.area.y + drawing.area.h > kResultLineTop;
  }
  return g;
}

}  // namespace trivola::bench
