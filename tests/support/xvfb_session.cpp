/*
 * Runs a headless X server and drives a program on it through two channels: one Xlib connection
 * that looks up windows, reads pixels and collects damage reports, and short xdotool runs that act
 * as keyboard and mouse. start() must succeed first; without a connection the window queries
 * return 0, false or an empty optional. A test then normally goes from start_program() to a window
 * id, sends input, and lets wait_for_image() poll capture() until a predicate such as
 * shows_screen() accepts the picture. Damage reports take their own path: watch_damage() turns
 * them on, read_events() queues them and next_damage() hands them out in arrival order.
 */
#include "support/xvfb_session.h"

#include "platform/presentation/sharp_scaler.h"

#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#ifndef TRIVOLA_HAVE_XFIXES
// The macro needs a value even when the build sets none, because cursor_images_available() uses it
// as an ordinary expression, not just in #if.
#define TRIVOLA_HAVE_XFIXES 0
#endif
#ifndef TRIVOLA_HAVE_XDAMAGE
#define TRIVOLA_HAVE_XDAMAGE 0
#endif

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#if TRIVOLA_HAVE_XFIXES
#include <X11/extensions/Xfixes.h>
#endif
#if TRIVOLA_HAVE_XDAMAGE
#include <X11/extensions/Xdamage.h>
#endif

namespace trivola::test {

// Integer division gives the scale: 1280x1024 allows 2 across and 2 down, so scale 2 at x 0, y
// (1024 - 960) / 2 = 32. A window smaller than the picture still gets scale 1, and the offset then
// goes negative: 600 pixels wide gives x = -20, the picture being cut equally on both sides.
Letterbox letterbox_for(int width, int height) {
  Letterbox box;
  box.scale = std::max(1, std::min(width / kScreenWidth, height / kScreenHeight));
  box.x = (width - kScreenWidth * box.scale) / 2;
  box.y = (height - kScreenHeight * box.scale) / 2;
  return box;
}

namespace {

// Rows y0..y1 of the picture, and the black bars too when `bars` is set.
bool shows(const WindowImage& image, const Framebuffer& expected, int y0, int y1, bool bars, std::string* why) {
  const Letterbox box = letterbox_for(image.width, image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const int sx = x - box.x;
      const int sy = y - box.y;
      std::uint32_t want = 0;
      const bool inside = sx >= 0 && sy >= 0 && sx < kScreenWidth * box.scale && sy < kScreenHeight * box.scale;
      // Dividing by the scale is left until the pixel is known to be inside, because -1 / 2 is 0
      // in C++ and a bar pixel would pass for picture row 0. At scale 2 with y offset 32, window
      // row 40 gives sy = 8 and so picture row 4.
      if (inside ? sy / box.scale < y0 || sy / box.scale >= y1 : !bars) continue;
      if (inside) {
        const int index = expected[static_cast<std::size_t>(sy / box.scale) * kScreenWidth + static_cast<std::size_t>(sx / box.scale)];
        want = kVgaPalette[static_cast<std::size_t>(index)];
      }
      const std::uint32_t got = image.at(x, y);
      if (got != want) {
        if (why) {
          char buf[200];
          std::snprintf(buf, sizeof buf, "%dx%d window, scale %d at (%d,%d): pixel (%d,%d) is %06X, expected %06X (%s)",
                        image.width, image.height, box.scale, box.x, box.y, x, y, got, want,
                        inside ? "picture" : "black bar");
          *why = buf;
        }
        return false;
      }
    }
  }
  return true;
}

}  // namespace

// Builds the expected image independently of any window. Unlike letterbox_for() it takes size and
// offset from fit_picture(), so a test of full-screen output should compare with this and not with
// shows_screen().
WindowImage full_screen_picture(const Framebuffer& screen, int width, int height) {
  const PictureFit fit = fit_picture(width, height, ScaleRule::largest);
  WindowImage image;
  image.width = width;
  image.height = height;
  // Everything starts black; the loop below writes the picture's rows alone, which leaves the
  // surround as the black border.
  image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  const SharpScaler scaler(fit);
  // Row y goes to window row fit.y + y, starting at column fit.x. The fitted rectangle has to lie
  // within width x height, since the pointer is computed from it directly.
  for (int y = 0; y < fit.height; ++y)
    scaler.row(screen, y, 0, fit.width,
               image.pixels.data() + static_cast<std::size_t>(fit.y + y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(fit.x));
  return image;
}

bool shows_screen(const WindowImage& image, const Framebuffer& expected, std::string* why) {
  return shows(image, expected, 0, kScreenHeight, true, why);
}

bool shows_rows(const WindowImage& image, const Framebuffer& expected, int y0, int y1, std::string* why) {
  return shows(image, expected, y0, y1, false, why);
}

namespace {

// Windows vanish under the tests' feet (the program ends); such errors are
// expected and must not end the test process.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

// Does not test for null: callers check connection_ before they use the result.
Display* dpy(void* connection) { return static_cast<Display*>(connection); }

// Prefers the UTF-8 _NET_WM_NAME and falls back to the older WM_NAME, which XFetchName reads. With
// neither set the title is empty.
std::string window_title(Display* d, Window w) {
  const Atom net_wm_name = XInternAtom(d, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  // The length 1024 counts 32-bit units, so up to 4096 bytes of title are read. A property of
  // another type than UTF8_STRING yields no items, which leaves the title empty and leads on to
  // the fallback.
  if (XGetWindowProperty(d, w, net_wm_name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
    if (!title.empty()) return title;
  }
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    title = name;
    XFree(name);
  }
  return title;
}

// Depth-first, so that a window manager's frame around it doesn't hide it.
Window find_window(Display* d, Window parent, const std::string& title, int depth) {
  Window root = 0, parent_out = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // Fails when the parent has vanished since it was listed; that counts as not found, and the
  // caller's next poll looks again.
  if (!XQueryTree(d, parent, &root, &parent_out, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i) {
    XWindowAttributes attrs;
    // A child can disappear between the tree query and this one, hence the check of the result.
    // Skipping an unviewable window skips its subtree too, which loses nothing: a window is
    // viewable only if its ancestors are mapped.
    if (!XGetWindowAttributes(d, children[i], &attrs) || attrs.map_state != IsViewable) continue;
    if (window_title(d, children[i]) == title)
      found = children[i];
    else if (depth > 0)
      found = find_window(d, children[i], title, depth - 1);
  }
  if (children) XFree(children);
  return found;
}

// Brings one colour channel to 0..255 whatever its width, so that captures at depth 24 and 30
// compare with the same palette. An 8-bit mask leaves the value as it is; with a 10-bit mask max
// is 1023, so 1023 becomes 255 and 512 becomes 512 * 255 / 1023 = 127. The mask's bits must be
// contiguous.
int channel(unsigned long pixel, unsigned long mask) {
  // A zero mask has no lowest set bit, so the shift loop below would not find an end.
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const unsigned long max = mask >> shift;
  return static_cast<int>(((pixel & mask) >> shift) * 255 / max);
}

}  // namespace

bool XvfbSession::tools_available(std::string* missing) {
  std::string what;
  if (!find_in_path("Xvfb")) what += "Xvfb ";
  if (!find_in_path("xdotool")) what += "xdotool ";
  if (missing) *missing = what;
  return what.empty();
}

bool XvfbSession::start(std::string& error, int width, int height, int depth) {
  if (!server_.start(error, width, height, depth)) return false;
  // The handler is global to the process, not tied to this connection. Xlib's default one exits on
  // a protocol error; with this one, calls on a vanished window return failure and the methods
  // here can report it.
  XSetErrorHandler(ignore_x_error);
  connection_ = XOpenDisplay(display().c_str());
  if (!connection_) {
    error = "cannot connect to Xvfb on " + display();
    // Ends the server that was already started, so a failed start() leaves nothing running.
    stop();
    return false;
  }
  return true;
}

void XvfbSession::stop() {
  // Disconnect first: a connection to a server that goes away ends the
  // process that holds it.
  if (connection_) XCloseDisplay(dpy(connection_));
  // Clearing the pointer lets stop() run again, as the destructor does after an explicit stop(),
  // without closing the connection twice.
  connection_ = nullptr;
  server_.stop();
}

XvfbSession::~XvfbSession() { stop(); }

WindowId XvfbSession::wait_for_window(const std::string& title, std::chrono::milliseconds timeout) {
  if (!connection_) return 0;
  Display* d = dpy(connection_);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Depth 2 searches three levels: the root's children, their children and one more below. The
    // title must match exactly. Since the search comes before the deadline test, a zero timeout
    // still looks once.
    const Window w = find_window(d, DefaultRootWindow(d), title, 2);
    if (w) return w;
    if (std::chrono::steady_clock::now() >= deadline) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::optional<std::pair<int, int>> XvfbSession::window_size(WindowId window) {
  if (!connection_) return std::nullopt;
  XWindowAttributes attrs;
  if (!XGetWindowAttributes(dpy(connection_), window, &attrs)) return std::nullopt;
  return std::make_pair(attrs.width, attrs.height);
}

bool XvfbSession::focus(WindowId window) {
  if (!connection_) return false;
  Display* d = dpy(connection_);
  // A refused request, for instance on a window that is not viewable, arrives as an error that the
  // handler swallows. Reading the focus back is therefore what tells whether it worked.
  XSetInputFocus(d, window, RevertToPointerRoot, CurrentTime);
  XSync(d, False);
  Window focused = 0;
  int revert = 0;
  XGetInputFocus(d, &focused, &revert);
  return focused == window;
}

bool XvfbSession::unbind_keysym(const std::string& keysym) {
  if (!connection_) return false;
  Display* d = dpy(connection_);
  const KeySym wanted = XStringToKeysym(keysym.c_str());
  if (wanted == NoSymbol) return false;
  int first = 0, last = 0;
  XDisplayKeycodes(d, &first, &last);
  int per_code = 0;
  // The map is one flat array with per_code keysyms for each keycode. With 7 per code, the entries
  // for keycode first + 2 start at index 14.
  KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(first), last - first + 1, &per_code);
  if (!map) return false;
  for (int code = first; code <= last; ++code) {
    KeySym* syms = map + static_cast<std::ptrdiff_t>(code - first) * per_code;
    bool bound = false;
    for (int i = 0; i < per_code; ++i) bound = bound || syms[i] == wanted;
    if (!bound) continue;
    // The whole key is cleared, not just the matching entry: taking off "p" also removes the "P"
    // that shares its key. A keysym that no key carries changes nothing and still returns true.
    for (int i = 0; i < per_code; ++i) syms[i] = NoSymbol;
    XChangeKeyboardMapping(d, code, per_code, syms, 1);
  }
  XFree(map);
  // xdotool uses a connection of its own, so the server must have processed the new map before
  // this returns; otherwise a following send_keys() could still find the old one.
  XSync(d, False);
  return true;
}

bool XvfbSession::resize(WindowId window, int width, int height) {
  if (!connection_) return false;
  Display* d = dpy(connection_);
  // At the top-left corner, so that all of it stays on the screen, where
  // capture() can read it.
  XMoveResizeWindow(d, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
  // Makes the server process the request, but the program redraws in its own time. Tests wait for
  // the new picture with wait_for_image().
  XSync(d, False);
  return true;
}

bool XvfbSession::close_window(WindowId window) {
  if (!connection_) return false;
  Display* d = dpy(connection_);
  // This is the close request of the X window manager conventions: a 32-bit-format client message
  // of type WM_PROTOCOLS, with the WM_DELETE_WINDOW atom first and a timestamp second.
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = window;
  ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  // Success means that the message went out, not that the window has closed.
  const Status sent = XSendEvent(d, window, False, NoEventMask, &ev);
  XSync(d, False);
  return sent != 0;
}

// Needs an open connection, which its callers check.
void XvfbSession::read_events() {
  Display* d = dpy(connection_);
  // XPending flushes pending requests and reads what has arrived without waiting. XNextEvent
  // blocks on an empty queue, so it is called only when an event is known to be there.
  while (XPending(d) > 0) {
    XEvent ev;
    XNextEvent(d, &ev);
#if TRIVOLA_HAVE_XDAMAGE
    // The server assigns extension event numbers at run time, so the type is compared with the
    // base that XDamageQueryExtension returned. A base of -1 means that damage is not being
    // watched.
    if (damage_event_base_ >= 0 && ev.type == damage_event_base_ + XDamageNotify) {
      const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(ev);
      // The report's window is not kept: with several windows watched, their rectangles share this
      // queue.
      damage_.push_back({notify.area.x, notify.area.y, notify.area.width, notify.area.height, notify.timestamp});
    }
#endif
  }
}

bool XvfbSession::watch_damage(WindowId window) {
#if TRIVOLA_HAVE_XDAMAGE
  if (!connection_) return false;
  Display* d = dpy(connection_);
  int error_base = 0;
  if (!XDamageQueryExtension(d, &damage_event_base_, &error_base)) {
    damage_event_base_ = -1;
    return false;
  }
  // Raw rectangles report each drawing as it happens, with no need to subtract accumulated damage
  // before the next report comes.
  XDamageCreate(d, window, XDamageReportRawRectangles);
  // Waits until the server has handled the creation, so that its initial report is already here to
  // be discarded below. False keeps the queued events for read_events(). Clearing the queue also
  // drops earlier reports that were not yet taken.
  XSync(d, False);
  // Creating it reports the whole window once: that is no drawing.
  read_events();
  damage_.clear();
  return true;
#else
  (void)window;
  return false;
#endif
}

bool XvfbSession::damage_pending() {
  if (connection_) read_events();
  return !damage_.empty();
}

std::optional<XvfbSession::Damage> XvfbSession::next_damage(std::chrono::steady_clock::time_point deadline) {
  if (!connection_) return std::nullopt;
  Display* d = dpy(connection_);
  for (;;) {
    // Draining comes before both the deadline test and the poll. A report already here is returned
    // even after the deadline, and events that Xlib has already read off the socket would not wake
    // poll().
    read_events();
    if (!damage_.empty()) {
      const Damage next = damage_.front();
      damage_.pop_front();
      return next;
    }
    // Rounds down to whole milliseconds, so 0.6 ms left counts as none. The test below also keeps
    // a negative timeout from reaching poll(), which would take it as waiting forever.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    // The result is not needed: after a timeout, a signal or an unrelated event the loop drains
    // and tests the time again.
    poll(&p, 1, static_cast<int>(left.count()));
  }
}

std::optional<std::uint32_t> XvfbSession::pixel(WindowId window, int x, int y) {
  if (!connection_) return std::nullopt;
  Display* d = dpy(connection_);
  XImage* image = XGetImage(d, window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return std::nullopt;
  const unsigned long p = XGetPixel(image, 0, 0);
  const auto rgb = static_cast<std::uint32_t>((channel(p, image->red_mask) << 16) | (channel(p, image->green_mask) << 8) |
                                              channel(p, image->blue_mask));
  XDestroyImage(image);
  return rgb;
}

std::optional<WindowImage> XvfbSession::capture(WindowId window) {
  if (!connection_) return std::nullopt;
  Display* d = dpy(connection_);
  XWindowAttributes attrs;
  // XGetImage fails on a window that is not viewable. Size and picture are separate requests, so a
  // window that shrinks in between can make the second one fail too; callers get nullopt and may
  // try again.
  if (!XGetWindowAttributes(d, window, &attrs) || attrs.map_state != IsViewable) return std::nullopt;
  XImage* image = XGetImage(d, window, 0, 0, static_cast<unsigned>(attrs.width), static_cast<unsigned>(attrs.height),
                            AllPlanes, ZPixmap);
  if (!image) return std::nullopt;
  WindowImage out;
  out.width = attrs.width;
  out.height = attrs.height;
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      const auto rgb = static_cast<std::uint32_t>((channel(p, image->red_mask) << 16) |
                                                  (channel(p, image->green_mask) << 8) | channel(p, image->blue_mask));
      // Row by row from the top, the layout WindowImage::at() reads.
      out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) + static_cast<std::size_t>(x)] = rgb;
    }
  }
  XDestroyImage(image);
  return out;
}

std::optional<WindowImage> XvfbSession::cursor_image() {
#if TRIVOLA_HAVE_XFIXES
  if (!connection_) return std::nullopt;
  Display* d = dpy(connection_);
  XFixesCursorImage* cursor = XFixesGetCursorImage(d);
  if (!cursor) return std::nullopt;
  WindowImage out;
  out.width = cursor->width;
  out.height = cursor->height;
  // Copied one by one because XFixes stores each 32-bit pixel in an unsigned long, which is 64
  // bits wide on many systems. The values are ARGB with alpha in the top byte, unlike the 0xRRGGBB
  // of capture().
  for (std::size_t i = 0; i < static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height); ++i)
    out.pixels.push_back(static_cast<std::uint32_t>(cursor->pixels[i]));
  XFree(cursor);
  return out;
#else
  return std::nullopt;
#endif
}

bool XvfbSession::cursor_images_available() { return TRIVOLA_HAVE_XFIXES != 0; }


WindowId XvfbSession::start_program(Process& program, const std::vector<std::string>& args,
                                    std::chrono::milliseconds lifetime) {
  std::vector<std::string> argv = {TRIVOLA_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  ProcessOptions options;
  options.env = env();
  options.timeout = lifetime;
  program = Process::start(argv, options);
  // Only the title is polled, so a program that exits at once still costs the full 10 s. The
  // process is in `program` even when this returns 0, for the caller to examine.
  return wait_for_window("TRIVOLA 4", std::chrono::seconds(10));
}

bool XvfbSession::xdotool(const std::vector<std::string>& args, std::string* error) {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  ProcessOptions options;
  options.env = env();
  // Bounds the whole xdotool run, including any delays between keys: at the 40 ms of send_keys(),
  // some 250 keys would use it up.
  options.timeout = std::chrono::seconds(10);
  const ProcessResult r = run(argv, options);
  if (!r.exited_with(0)) {
    if (error) *error = "xdotool: " + r.describe();
    return false;
  }
  return true;
}

bool XvfbSession::send_keys(const std::vector<std::string>& keys, std::string* error) {
  // --clearmodifiers releases modifiers that are held down, so they don't alter the keys typed.
  std::vector<std::string> args = {"key", "--clearmodifiers", "--delay", "40"};
  args.insert(args.end(), keys.begin(), keys.end());
  return xdotool(args, error);
}

bool XvfbSession::click(WindowId window, int x, int y, int button, std::string* error) {
  const std::string w = std::to_string(window);
  return xdotool({"mousemove", "--window", w, std::to_string(x), std::to_string(y), "click", std::to_string(button)},
                 error);
}

bool XvfbSession::drag(WindowId window, int x0, int y0, int x1, int y1, std::string* error) {
  const std::string w = std::to_string(window);
  // All the steps go in one xdotool run, which executes them in order, so the button stays down
  // during the second move.
  return xdotool({"mousemove", "--window", w, std::to_string(x0), std::to_string(y0), "mousedown", "1", "mousemove",
                  "--window", w, std::to_string(x1), std::to_string(y1), "mouseup", "1"},
                 error);
}

::testing::AssertionResult comes_to_show(XvfbSession& x, WindowId window, const Framebuffer& screen,
                                         std::chrono::milliseconds timeout) {
  std::string why;
  const auto image = x.wait_for_image(window, [&](const WindowImage& im) { return shows_screen(im, screen, &why); }, timeout);
  // On timeout wait_for_image() returns its last capture whether it matched or not, so the image
  // is checked again. That also makes `why` describe the image returned.
  if (image && shows_screen(*image, screen, &why)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << (image ? why : "no picture of the window");
}

std::optional<WindowImage> XvfbSession::wait_for_image(WindowId window,
                                                       const std::function<bool(const WindowImage&)>& good,
                                                       std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::optional<WindowImage> last;
  for (;;) {
    if (auto image = capture(window)) {
      if (good(*image)) return image;
      // A later capture that fails does not erase this one, so the result can show a window that
      // has since gone. It is empty if no capture succeeded.
      last = std::move(image);
    }
    if (std::chrono::steady_clock::now() >= deadline) return last;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace trivola::test
