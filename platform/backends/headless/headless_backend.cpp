#include "platform/backends/headless/headless_backend.h"

namespace trivola {

namespace {

class HeadlessBackend final : public Backend {
 public:
  bool start(std::string&) override { return true; }
  void present(const Framebuffer&, const ScreenRect&) override {}
  void wait_until(std::optional<SteadyTime>) override {}
  std::optional<int> end_requested() const override { return std::nullopt; }
  bool has_keyboard() const override { return false; }
  bool real_time() const override { return false; }
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace trivola
