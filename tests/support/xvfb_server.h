// A private X server: Xvfb on a display it picks itself (-displayfd), so
// that runs never collide with another server or with each other. Needs
// the Xvfb program, not the X client libraries.
#pragma once

#include <sys/types.h>

#include <string>

#include "support/process.h"

namespace trivola::test {

class XvfbServer {
 public:
  XvfbServer() = default;
  ~XvfbServer() { stop(); }
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // A screen of width x height at `depth` bits a pixel (24, or 30 for a
  // deep-colour display), serving once this returns true;
  // false with the reason in `error`. The server's own output is appended
  // to `log_path`, or kept for that reason when there is none.
  bool start(std::string& error, int width = 1280, int height = 1024, int depth = 24,
             const std::string& log_path = "");
  // Ends it (SIGTERM, then SIGKILL): windows on it lose their display.
  void stop();
  // Sends it a signal, as a crash or a shutdown would.
  void kill(int signal) { server_.kill(signal); }
  bool running() const { return server_.running(); }

  const std::string& display() const { return display_; }  // ":N"
  pid_t pid() const { return server_.pid(); }
  // The environment of a program that must open its window on this server.
  Environment env() const;

 private:
  Process server_;
  std::string display_;
};

}  // namespace trivola::test
