#include "support/xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

namespace trivola::test {

bool XvfbServer::start(std::string& error, int width, int height, int depth, const std::string& log_path) {
  int ready[2];
  if (pipe(ready) != 0) {
    error = "pipe failed";
    return false;
  }
  fcntl(ready[0], F_SETFD, FD_CLOEXEC);
  ProcessOptions options;
  options.inherit_fds = {ready[1]};
  options.out_log = log_path;
  options.err_log = log_path;
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
  // -noreset: the server keeps its state (a changed keyboard map) when its
  // last client goes.
  server_ = Process::start({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", screen, "-nolisten", "tcp",
                            "-noreset"},
                           options);
  close(ready[1]);
  if (!server_.running()) {
    close(ready[0]);
    error = "cannot start Xvfb: " + server_.error();
    return false;
  }
  // Xvfb writes the display number it took, then a newline, once it serves.
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (number.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{ready[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buf[32];
    const ssize_t got = read(ready[0], buf, sizeof buf);
    if (got <= 0) break;
    number.append(buf, static_cast<std::size_t>(got));
  }
  close(ready[0]);
  if (number.find('\n') == std::string::npos) {
    const ProcessResult r = server_.wait(std::chrono::milliseconds(0));
    error = "Xvfb did not report a display: " + r.describe() + (log_path.empty() ? "" : " (see " + log_path + ")");
    return false;
  }
  number.resize(number.find('\n'));
  display_ = ":";
  display_ += number;
  return true;
}

void XvfbServer::stop() {
  if (server_.running()) server_.stop(std::chrono::seconds(5));
  display_.clear();
}

Environment XvfbServer::env() const {
  // The display a user's session names, and nothing of this process's own
  // session: not its Wayland compositor (which SDL would take instead of
  // this server when run under one), not its input method (its XMODIFIERS
  // names a server that this display knows nothing of). The video driver
  // is SDL's own choice, as it is for a user.
  return {{"DISPLAY", display_}, {"WAYLAND_DISPLAY", std::nullopt}, {"XMODIFIERS", std::nullopt}};
}

}  // namespace trivola::test
