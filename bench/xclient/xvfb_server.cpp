/*
 * Starts Xvfb and learns its display number through a pipe: the server writes the number and a
 * newline, and start waits for that line. Failure at any step leaves display_ unset and the reason
 * in error.
 */
#include "xclient/xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace trivola::bench {

bool XvfbServer::start(int width, int height, const std::string& log_path, std::string& error) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error = "pipe failed";
    return false;
  }
  // Only the write end goes to the server.
  fcntl(fds[1], F_SETFD, 0);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  server_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp",
                   "-noreset"},
                  {}, log_path);
  // With this copy closed, read returns 0 if the server exits early, instead of the wait running
  // to its timeout.
  close(fds[1]);
  if (server_.pid <= 0) {
    close(fds[0]);
    error = "cannot start Xvfb";
    return false;
  }
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // The number may arrive in pieces; each wait lasts up to 10 seconds.
  while (number.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
    char buf[32];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    error = "Xvfb did not report its display (see " + log_path + ")";
    stop();
    return false;
  }
  number.resize(number.find('\n'));
  display_ = ":" + number;
  return true;
}

void XvfbServer::stop() {
  // Unqualified, stop would name this member function.
  trivola::bench::stop(server_);
  display_.clear();
}

}  // namespace trivola::bench
