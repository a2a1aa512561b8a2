// The SDL backend's class, shared by the files that make it up: the
// window and full screen (sdl_backend.cpp), the frames it shows
// (sdl_frames.cpp) and the events it waits for (sdl_events.cpp). Nothing
// else includes it: make_sdl_backend (sdl_backend.h) is the backend's door.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/backends/sdl/sdl_keys.h"
#include "platform/backends/sdl/window_options.h"
#include "platform/pointer.h"
#include "platform/presentation/changed_rows.h"
#include "platform/presentation/palette_scaler.h"
#include "platform/presentation/sharp_scaler.h"

namespace trivola {

class SdlBackend final : public Backend {
 public:
  explicit SdlBackend(const WindowOptions& options) : options_(options) {}

  // The backend lives until the process ends (the core drops it only on
  // its way to exit), and the system then closes the window and the
  // display connections. SDL is deliberately not shut down by hand: on X11
  // an event that arrives while SDL waits makes it send itself a wake-up
  // message over a second connection, and destroying the window before the
  // server has handled that message is a fatal X error, which would turn
  // exit status 0 into 1. Nor could the window be closed once the display
  // is gone: Xlib ends the process from inside its error handler, and
  // closing would wait for a server that no longer answers.
  ~SdlBackend() override = default;

  bool start(std::string& error) override;
  void present(const Framebuffer& fb, const RowSpans& changed) override;
  void wait_until(std::optional<SteadyTime> deadline) override;
  std::optional<int> end_requested() const override { return end_status_; }
  bool real_time() const override { return true; }

 private:
  void handle(const SDL_Event& event);
  void handle_window_event(const SDL_WindowEvent& event);
  void handle_button(const SDL_MouseButtonEvent& event);
  std::pair<int, int> picture_point(int x, int y) const;
  void show_pointer_shape();
  void toggle_fullscreen();
  void enter_fullscreen();
  void leave_fullscreen();
  bool fullscreen() const;
  // Where the picture sits in w x h pixels: the largest sharp scale in full
  // screen, the largest whole-number one in a window.
  PictureFit fit_for(int w, int h) const;
  // The size in pixels of what the window shows; 0 x 0 when there is none.
  std::pair<int, int> drawing_size() const;
  // Draws the spans of `changed` of the last frame; the whole window, bars
  // included, when `whole` is set.
  void draw(const RowSpans& changed, bool whole);
  void draw_to_surface(const RowSpans& changed, bool whole);
  void draw_with_renderer(const RowSpans& changed, bool whole);
  // Of each row's span of `changed`, the part that the surface, drawn at
  // `fit`, does not show yet, into changed_rows_; false where the surface
  // cannot tell (no output pixel sure to show a picture pixel's own colour).
  bool find_unshown_rows(const SDL_Surface* surface, const PictureFit& fit, const RowSpans& changed);
  // Paints what changed_rows_ holds; the rectangles of the surface to send.
  int paint_changed_rows(SDL_Surface* surface, const PictureFit& fit, std::array<SDL_Rect, ChangedRows::kMaxRectangles>& sent);
  // Mixes again, of output rows shown.y0 .. shown.y1 - 1 at a fractional
  // fit, the pixels that show a picture pixel changed_rows_ holds.
  void paint_mixed_rows(std::uint8_t* pixels, int pitch, const SDL_PixelFormat* format, const PictureFit& fit,
                        const ScreenRect& shown);
  // Output pixels x0 .. x1 - 1 of output row y, mixed by scaler_, written
  // at dst in `format`.
  void mix_row(std::uint8_t* dst, const SDL_PixelFormat* format, int y, int x0, int x1);
  // Writes `box` of the frame at `fit` into `pixels` of `format`, `pitch`
  // bytes a row, which hold the part `target` of the drawing (its first
  // byte is the target's top-left pixel). Returns the part written.
  SDL_Rect paint(std::uint8_t* pixels, int pitch, const SDL_PixelFormat* format, SDL_Rect target,
                 const PictureFit& fit, ScreenRect box, bool whole);
  // The part of a w x h drawing that `box` (or everything) changes.
  SDL_Rect changed_part(const PictureFit& fit, int w, int h, ScreenRect box, bool whole) const;
  void update_colors(const SDL_PixelFormat* format);
  void redraw_if_pending();
  bool start_renderer(std::string& error);

  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  // Used only where SDL has no window surface of its own (some platforms
  // without a native software framebuffer).
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;  // as large as what the renderer shows
  int texture_w_ = 0;
  int texture_h_ = 0;
  SDL_PixelFormat* texture_format_ = nullptr;

  // The frame on screen, read again on expose and resize: the platform
  // draws nothing between a present and the waits that handle those.
  const Framebuffer* frame_ = nullptr;
  bool have_frame_ = false;
  bool redraw_pending_ = false;

  // The surface last drawn on, and its pixel values of the 16 colours.
  const SDL_Surface* drawn_surface_ = nullptr;
  int drawn_w_ = 0;
  int drawn_h_ = 0;
  Uint32 colors_format_id_ = 0;
  PixelColors colors_{};
  PixelPairs pairs_{};
  // Mixes colours at fractional scales, for the fit it was made for.
  std::optional<SharpScaler> scaler_;
  std::vector<std::uint32_t> mixed_row_;
  // What of the last frame differs from the surface, row by row.
  ChangedRows changed_rows_;

  // Full screen done by the program itself, there being no window manager
  // to do it; and where the window was before full screen, to put it back.
  bool own_fullscreen_ = false;
  bool was_bordered_ = true;
  std::optional<SDL_Rect> windowed_;

  SdlKeys keys_;
  std::optional<int> end_status_;

  SDL_Cursor* hand_cursor_ = nullptr;
  PointerShape shape_shown_ = PointerShape::arrow;
};

}  // namespace trivola
