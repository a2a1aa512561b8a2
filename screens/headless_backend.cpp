/*
 * Lets the program run without a screen: starting always succeeds and frames are discarded.
 */
#include "screens/headless_backend.h"

namespace trivola {

namespace {

class HeadlessBackend final : public Backend {
 public:
  bool start(std::string&) override { return true; }
  void present(const Framebuffer&) override {}
  // Returns at once even for -1, with no key queued.
  void wait_events(int) override {}
  bool has_keyboard() const override { return false; }
  bool real_time() const override { return false; }
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace trivola
