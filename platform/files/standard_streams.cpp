/*
 * Readies the standard descriptors and signals, prints escaped error lines and turns failed output
 * into an exit status.
 */
#include "platform/files/standard_streams.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/text/escape.h"

namespace trivola {

void prepare_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor: this one, the lower ones being open.
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) close(opened);
  }
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

void print_error(std::string_view message) {
  const std::string line = "trivola4: " + escape_bytes(message, Escape::controls) + "\n";
  std::fputs(line.c_str(), stderr);
}

int status_after_output(int status) {
  // Cleared so that an error flag left by an earlier write, when this flush itself succeeds, is
  // not explained by a stale errno.
  errno = 0;
  const bool out_failed = std::fflush(stdout) != 0 || std::ferror(stdout);
  if (out_failed) {
    print_error(errno != 0 ? std::string("write error: ") + std::strerror(errno) : "write error");
  }
  // Flushed after the message above, so that its failure counts too: status 0 becomes 1, while 2
  // stays 2.
  const bool err_failed = std::fflush(stderr) != 0 || std::ferror(stderr);
  return (out_failed || err_failed) && status == 0 ? 1 : status;
}

}  // namespace trivola
