// The pointer (a mouse, a pen, a finger), for backends. A backend maps the
// system's pointer events through the fit it draws the picture at
// (sharp_scaler.h) to the 640x480 picture and reports them here; the
// platform alone decides what is a click and what the pointer looks like,
// so that the window and the browser agree.
//
// A click is a press and release of the main button, the release near the
// press and on a click region that gives the same key: then that key is
// queued like a typed one. Anything else (another button, a second finger,
// a drag, a release off the picture) gives nothing. While a key script
// plays, nothing clicks.
#pragma once

namespace trivola {

// Only the main button clicks: the left mouse button, a finger, a pen's tip.
enum class PointerButton { main, other };

// What the pointer shows: a hand over what a click gives a key to.
enum class PointerShape { arrow, hand };

// A coordinate of no pixel, for a pointer off the picture (a margin, or out
// of the window); any point outside the picture is off it.
constexpr int kOffPicture = -1;

// A button went down at (x, y) of the picture. Any press ends the one
// before it.
void pointer_down(int x, int y, PointerButton button);

// A button came up at (x, y). Returns true when that made a click, whose
// key is then queued.
bool pointer_up(int x, int y, PointerButton button);

// The pointer moved to (x, y), or off the picture.
void pointer_moved(int x, int y);

// The system took the pointer over (a gesture, a lost capture): the press
// under way is no click.
void pointer_cancel();

// The shape for where the pointer is now, over the screen as it is now: a
// backend asks after each report and after each frame it shows.
PointerShape pointer_shape();

}  // namespace trivola
