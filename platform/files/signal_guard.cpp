/*
 * A signal handler gets only the signal number, so the guard steers it through file-level
 * variables. The constructor installs it, remove_on_signal and hold switch the mode it obeys, and
 * the destructor restores the saved actions.
 */
#include "platform/files/signal_guard.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <iterator>

namespace trivola {

namespace {

enum Mode : int { kEndNow, kRemoveNameThenEnd, kWait };
std::atomic<int> mode{kEndNow};
std::atomic<int> waiting_signal{0};
int named_folder = -1;
char named_file[64];

constexpr int kEndingSignals[] = {SIGHUP, SIGINT,  SIGQUIT,   SIGTERM, SIGUSR1,
                                  SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};

extern "C" void on_ending_signal(int sig) {
  const int now = mode.load();
  if (now == kWait) {
    waiting_signal.store(sig);
    return;
  }
  if (now == kRemoveNameThenEnd) unlinkat(named_folder, named_file, 0);
  struct sigaction fallback {};
  // The signal is blocked while its handler runs, so the raise below ends the program only on
  // return, under the default action set here.
  fallback.sa_handler = SIG_DFL;
  sigaction(sig, &fallback, nullptr);
  raise(sig);
}

}  // namespace

SignalGuard::SignalGuard() {
  static_assert(std::size(kEndingSignals) == kSignals);
  struct sigaction mine {};
  mine.sa_handler = on_ending_signal;
  mine.sa_flags = SA_RESTART;
  sigemptyset(&mine.sa_mask);
  for (std::size_t i = 0; i < kSignals; ++i) {
    // A signal that fails one of these tests is not marked as installed, and the destructor then
    // leaves it alone.
    installed_[i] = sigaction(kEndingSignals[i], nullptr, &saved_[i]) == 0 && !(saved_[i].sa_flags & SA_SIGINFO) &&
                    saved_[i].sa_handler == SIG_DFL && sigaction(kEndingSignals[i], &mine, nullptr) == 0;
  }
}

SignalGuard::~SignalGuard() {
  mode.store(kEndNow);
  for (std::size_t i = 0; i < kSignals; ++i)
    if (installed_[i]) sigaction(kEndingSignals[i], &saved_[i], nullptr);
  // Comes after the saved actions are back, so that the default one ends the program.
  if (const int sig = waiting_signal.exchange(0)) raise(sig);
}

void SignalGuard::remove_on_signal(int folder, const std::string& name) {
  // Not read by a handler while it changes.
  mode.store(kEndNow);
  named_folder = folder;
  std::snprintf(named_file, sizeof named_file, "%s", name.c_str());
  mode.store(kRemoveNameThenEnd);
}

void SignalGuard::hold() { mode.store(kWait); }

}  // namespace trivola
