// A private X server for the measurements: Xvfb on a display it picks
// itself (-displayfd), so runs never collide with another server.
#pragma once

#include <string>

#include "xclient/child_process.h"

namespace trivola::bench {

class XvfbServer {
 public:
  XvfbServer() = default;
  ~XvfbServer() { stop(); }
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // A 24-bit screen of width x height; false with the reason in `error`.
  bool start(int width, int height, const std::string& log_path, std::string& error);
  void stop();
  const std::string& display() const { return display_; }
  pid_t pid() const { return server_.pid; }

 private:
  Child server_;
  std::string display_;
};

}  // namespace trivola::bench
