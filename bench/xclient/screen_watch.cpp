#include "xclient/screen_watch.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>

namespace trivola::bench {

namespace {

// Windows come and go (a program ends); their errors are expected.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

}  // namespace

ScreenWatch::~ScreenWatch() { close(); }

void ScreenWatch::close() {
  if (image_) {
    XShmDetach(display_, &shm_);
    XDestroyImage(image_);
    shmdt(shm_.shmaddr);
    image_ = nullptr;
  }
  if (display_) XCloseDisplay(display_);
  display_ = nullptr;
}

bool ScreenWatch::open(const std::string& display, std::string& error) {
  XSetErrorHandler(ignore_x_error);
  display_ = XOpenDisplay(display.c_str());
  if (!display_) {
    error = "cannot connect to X display " + display;
    return false;
  }
  root_ = DefaultRootWindow(display_);
  int error_base = 0, major = 0, minor = 0, event_base = 0;
  if (!XDamageQueryExtension(display_, &damage_event_base_, &error_base)) {
    error = "the X server has no DAMAGE extension";
    return false;
  }
  if (!XTestQueryExtension(display_, &event_base, &error_base, &major, &minor)) {
    error = "the X server has no XTEST extension";
    return false;
  }
  if (!XShmQueryExtension(display_)) {
    error = "the X server has no MIT-SHM extension";
    return false;
  }
  XSelectInput(display_, root_, SubstructureNotifyMask);
  // On the root window the damage covers drawing into every window on it.
  damage_ = XDamageCreate(display_, root_, XDamageReportRawRectangles);
  XSync(display_, False);
  return true;
}

void ScreenWatch::read_pending(Clock::time_point at) {
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == damage_event_base_ + XDamageNotify) {
      const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(event);
      queue_.push_back({ScreenEvent::kDamage, at, {d.area.x, d.area.y, d.area.width, d.area.height}, 0});
    } else if (event.type == MapNotify) {
      XWindowAttributes a;
      if (XGetWindowAttributes(display_, event.xmap.window, &a) && a.c_class == InputOutput)
        queue_.push_back({ScreenEvent::kMapped, at, {a.x, a.y, a.width, a.height}, event.xmap.window});
    }
  }
}

std::optional<ScreenEvent> ScreenWatch::next(Clock::time_point deadline) {
  for (;;) {
    if (!queue_.empty()) {
      ScreenEvent e = queue_.front();
      queue_.pop_front();
      return e;
    }
    if (XPending(display_) > 0) {
      read_pending(Clock::now());
      continue;
    }
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
    if (left <= 0) return std::nullopt;
    pollfd p{ConnectionNumber(display_), POLLIN, 0};
    // poll() counts whole milliseconds; round up so the deadline is kept.
    if (poll(&p, 1, static_cast<int>((left + 999) / 1000)) > 0) read_pending(Clock::now());
  }
}

std::vector<ScreenEvent> ScreenWatch::settle(Clock::duration quiet, Clock::time_point limit) {
  std::vector<ScreenEvent> out;
  for (;;) {
    const auto deadline = std::min(Clock::now() + quiet, limit);
    auto e = next(deadline);
    if (!e) return out;
    out.push_back(*e);
  }
}

void ScreenWatch::discard_pending() {
  XSync(display_, False);
  read_pending(Clock::now());
  queue_.clear();
}

bool ScreenWatch::prepare_capture(int w, int h) {
  if (image_ && image_->width == w && image_->height == h) return true;
  if (image_) {
    XShmDetach(display_, &shm_);
    XDestroyImage(image_);
    shmdt(shm_.shmaddr);
    image_ = nullptr;
  }
  const int screen = DefaultScreen(display_);
  image_ = XShmCreateImage(display_, DefaultVisual(display_, screen), static_cast<unsigned>(DefaultDepth(display_, screen)),
                           ZPixmap, nullptr, &shm_, static_cast<unsigned>(w), static_cast<unsigned>(h));
  if (!image_) return false;
  // Pictures are compared as 0xRRGGBB words.
  if (image_->bits_per_pixel != 32 || image_->red_mask != 0xFF0000 || image_->blue_mask != 0xFF) {
    XDestroyImage(image_);
    image_ = nullptr;
    return false;
  }
  shm_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * static_cast<std::size_t>(h),
                      IPC_CREAT | 0600);
  shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
  shm_.readOnly = False;
  XShmAttach(display_, &shm_);
  XSync(display_, False);
  // Marked for removal now; it goes once both sides have detached.
  shmctl(shm_.shmid, IPC_RMID, nullptr);
  return true;
}

bool ScreenWatch::shows(const Rect& area, const Picture& expected) {
  if (area.w != expected.width || area.h != expected.height) return false;
  if (!prepare_capture(area.w, area.h)) return false;
  // Events that arrive during the round trip keep the time they came.
  read_pending(Clock::now());
  if (!XShmGetImage(display_, root_, image_, area.x, area.y, AllPlanes)) return false;
  read_pending(Clock::now());
  const std::uint32_t mask = static_cast<std::uint32_t>(image_->red_mask | image_->green_mask | image_->blue_mask);
  for (int y = 0; y < area.h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(image_->data + static_cast<std::ptrdiff_t>(y) * image_->bytes_per_line);
    const std::uint32_t* want = expected.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(area.w);
    for (int x = 0; x < area.w; ++x)
      if ((row[x] & mask) != want[x]) return false;
  }
  return true;
}

std::optional<Clock::time_point> ScreenWatch::wait_for(const Rect& area, const Picture& expected,
                                                     Clock::time_point deadline) {
  // Long enough for the rest of one frame's rectangles, which the server
  // sends within microseconds of each other; the times are those they
  // arrived at, so waiting adds nothing to them.
  constexpr auto kSameFrame = std::chrono::milliseconds(1);
  while (auto e = next(deadline)) {
    if (e->kind != ScreenEvent::kDamage || !e->area.intersects(area)) continue;
    // Read back only once the frame's rectangles have stopped coming: the
    // server serves the read-back, a whole screen's copy, between the
    // program's rectangles, and those that came after it would take its
    // end as their time.
    Clock::time_point at = e->at;
    while (auto more = next(std::min(deadline, Clock::now() + kSameFrame)))
      if (more->kind == ScreenEvent::kDamage && more->area.intersects(area)) at = more->at;
    if (!shows(area, expected)) continue;
    for (const ScreenEvent& later : queue_)
      if (later.kind == ScreenEvent::kDamage && later.area.intersects(area)) at = later.at;
    return at;
  }
  return std::nullopt;
}

void ScreenWatch::focus(Window window, const Rect& area) {
  XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
  XTestFakeMotionEvent(display_, DefaultScreen(display_), area.x + area.w / 2, area.y + area.h / 2, CurrentTime);
  XSync(display_, False);
}

Clock::time_point ScreenWatch::tap(unsigned long keysym) {
  const KeyCode code = XKeysymToKeycode(display_, keysym);
  const Clock::time_point at = Clock::now();
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  XFlush(display_);
  return at;
}

}  // namespace trivola::bench
