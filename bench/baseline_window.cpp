// The baseline the whole-process figures are compared with: the least an
// SDL2 program can do to show a 640x480 picture the way trivola4 does
// (window surface, no GL), then wait for events. Each key swaps the picture
// between two colours, so key-to-screen latency can be measured on it too.
#include <SDL.h>

namespace {

// Colours 1 and 7 of the VGA palette: the run_all client looks for exactly these.
constexpr Uint8 kFirst[3] = {0x00, 0x00, 0xAA};
constexpr Uint8 kSecond[3] = {0xAA, 0xAA, 0xAA};

void show(SDL_Window* window, bool second) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return;
  const Uint8* rgb = second ? kSecond : kFirst;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, rgb[0], rgb[1], rgb[2]));
  SDL_UpdateWindowSurface(window);
}

}  // namespace

int main(int argc, char** argv) {
  // --full-screen W H: a borderless window over the whole screen, as
  // trivola4 makes itself where no window manager does full screen.
  const bool full = argc == 4 && SDL_strcmp(argv[1], "--full-screen") == 0;
  const int width = full ? SDL_atoi(argv[2]) : 640, height = full ? SDL_atoi(argv[3]) : 480;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    SDL_Log("SDL_Init: %s", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      full ? SDL_CreateWindow("baseline", 0, 0, width, height, SDL_WINDOW_BORDERLESS)
           : SDL_CreateWindow("baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
  if (!window) {
    SDL_Log("SDL_CreateWindow: %s", SDL_GetError());
    return 1;
  }
  bool second = false;
  show(window, second);
  SDL_Event event;
  while (SDL_WaitEvent(&event)) {
    if (event.type == SDL_QUIT) break;
    if (event.type == SDL_KEYDOWN && !event.key.repeat) {
      second = !second;
      show(window, second);
    } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
      show(window, second);
    }
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
