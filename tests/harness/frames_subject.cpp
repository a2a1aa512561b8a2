// A window that shows the frames of support/frame_patterns.h, the next one
// at each key, through the window backend as the game uses it: every frame
// is written whole (the whole screen marked as changed, as cleardevice
// does), so the backend itself must find what differs from what it shows.
// After the last frame a key ends it with status 0.
//
//   frames_subject [--scale N] [--fullscreen]
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/backends/sdl/sdl_backend.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/run.h"
#include "support/frame_patterns.h"

int main(int argc, char** argv) {
  trivola::WindowOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--fullscreen") == 0) options.fullscreen = true;
    if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) options.scale = std::atoi(argv[++i]);
  }
  trivola::RunConfig config;
  config.backend = trivola::make_sdl_backend(options);
  config.window_title = "frames";
  trivola::configure_platform(std::move(config));
  int gd = trivola::DETECT, gm = 0;
  trivola::initgraph(&gd, &gm, "");
  for (int n = 0; n < trivola::test::kFramePatternCount; ++n) {
    const trivola::Framebuffer frame = trivola::test::frame_pattern(n);
    for (int y = 0; y < trivola::kScreenHeight; ++y)
      for (int x = 0; x < trivola::kScreenWidth; ++x)
        trivola::put_pixel(x, y, frame[static_cast<std::size_t>(y) * trivola::kScreenWidth + static_cast<std::size_t>(x)]);
    trivola::getch();
  }
  trivola::finish(0);
}
