// What a signal that would end the program does while a file is written
// (platform/replace_file.cpp): while the new file has a temporary name of
// its own, it removes that name first and then ends the program as it
// would have; while the new file takes the old one's place (a few metadata
// calls), it waits until that is done, so that the folder is never left
// half-way. The handler may run in any of the program's threads, so it
// touches nothing but atomics, a descriptor and a fixed buffer. SIGKILL
// cannot be caught: only an unnamed file survives it with nothing left.
#pragma once

#include <signal.h>

#include <cstddef>
#include <string>

namespace trivola {

// Takes the signals whose default action ends the program (HUP, INT, QUIT,
// TERM, USR1, USR2, ALRM, VTALRM, PROF, XCPU; PIPE and XFSZ are ignored,
// prepare_standard_streams) for as long as it lives, where their action is
// the default one: those the program or its user set to be ignored or
// handled keep their meaning. Gone, it gives them back and ends the program
// with a signal that waited. One at a time.
class SignalGuard {
 public:
  SignalGuard();
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;
  ~SignalGuard();

  // From now on a signal removes `name` in `folder`, then ends the program.
  void remove_on_signal(int folder, const std::string& name);
  // From now on a signal waits for the guard to go.
  void hold();

 private:
  static constexpr std::size_t kSignals = 10;
  struct sigaction saved_[kSignals] {};
  bool installed_[kSignals] = {};
};

}  // namespace trivola
