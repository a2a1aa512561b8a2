/*
 * Makes one drawing call per use, chosen by a random generator, and returns a short description of
 * it. Each call first draws a position and a colour, then a number from 0 to 39 that selects the
 * call. Colour, fill style and text style persist between calls, so a picture depends on the whole
 * sequence before it. The same seed repeats that sequence.
 */
#include "support/random_drawing.h"

#include <array>

#include "platform/drawing/framebuffer.h"
#include "platform/graphics.h"

namespace trivola::test {

namespace {

// Mostly on the screen, now and then across an edge or beyond it.
int coordinate(std::mt19937& random, int size) {
  // For size 100, pick 0 gives -59 to 0, pick 1 gives 99 to 158, and the other fourteen give 0 to
  // 99. The casts come before the minus, since negating an unsigned value would wrap.
  const int pick = static_cast<int>(random() % 16);
  if (pick == 0) return -static_cast<int>(random() % 60);
  if (pick == 1) return size - 1 + static_cast<int>(random() % 60);
  return static_cast<int>(random() % static_cast<unsigned>(size));
}

// The third text is split because a hex escape takes every hex digit after it: \xA4 would swallow
// the "a" of "ana".
const std::array<const char*, 8> kTexts = {
    "Jugar", "Presione una tecla", "\xA8Ma\xA4" "ana?", ":;!i", "W", "", "1 2 3 4 5 6 7", "Gana el Jugador 1",
};

}  // namespace

std::string random_drawing_call(std::mt19937& random) {
  const int x = coordinate(random, kScreenWidth), y = coordinate(random, kScreenHeight);
  const int colour = static_cast<int>(random() % 16);
  const auto at = "(" + std::to_string(x) + "," + std::to_string(y) + ")";
  // Cases 0 to 19 take half the draws and the default the other half, so about every second call
  // writes text.
  switch (random() % 40) {
    case 0: cleardevice(); return "cleardevice";
    case 1:
    case 2:
    case 3: setcolor(colour); return "setcolor";
    case 4:
    case 5: setfillstyle(static_cast<int>(random() % 2), colour); return "setfillstyle";
    case 6:
    case 7:
    case 8: {
      constexpr int kFaces[] = {SCRIPT_FONT, SIMPLEX_FONT, TRIPLEX_SCR_FONT, 0};  // 0 draws nothing
      settextstyle(kFaces[random() % 4], HORIZ_DIR, 1 + static_cast<int>(random() % 3));
      return "settextstyle";
    }
    case 9: put_pixel(x, y, colour); return "put_pixel " + at;
    case 10: {
      const int x1 = coordinate(random, kScreenWidth);
      hline(x, x1, y, colour);
      return "hline " + at + " to " + std::to_string(x1);
    }
    case 11: {
      const int x1 = coordinate(random, kScreenWidth), y1 = coordinate(random, kScreenHeight);
      line(x, y, x1, y1, colour);
      return "line " + at;
    }
    case 12:
    case 13:
    case 14:
    case 15:
    case 16: {
      // Three times in four ry equals rx, a disc; otherwise it is drawn separately. Either radius
      // may be 0.
      const int rx = static_cast<int>(random() % 40), ry = random() % 4 == 0 ? static_cast<int>(random() % 40) : rx;
      fillellipse(x, y, rx, ry);
      return "fillellipse " + at;
    }
    case 17:
    case 18:
    case 19: {
      // start runs from -360 to 359 and the sweep from 0 to 399, so empty sectors and ones past a
      // full turn both occur.
      const int start = static_cast<int>(random() % 720) - 360, end = start + static_cast<int>(random() % 400);
      pieslice(x, y, start, end, static_cast<int>(random() % 40));
      return "pieslice " + at;
    }
    default: {
      const char* text = kTexts[random() % kTexts.size()];
      outtextxy(x, y, text);
      return "outtextxy " + at + " \"" + text + "\"";
    }
  }
}

}  // namespace trivola::test
