#include "platform/backends/headless/headless_backend.h"

namespace trivola {

namespace {

class HeadlessBackend final : public Backend {
 public:
  bool start(std::string&) override { return true; }
  void present(const Framebuffer&, const RowSpans&) override {}
  // No one can press a key here: waiting for one ends the run, as a key
  // script that is used up does.
  void wait_until(std::optional<SteadyTime> deadline) override {
    if (!deadline) end_status_ = 0;
  }
  std::optional<int> end_requested() const override { return end_status_; }
  bool real_time() const override { return false; }

 private:
  std::optional<int> end_status_;
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace trivola
