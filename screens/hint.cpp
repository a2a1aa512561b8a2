#include "screens/hint.h"

#include "platform/colours.h"
#include "platform/graphics.h"
#include "screens/board_geometry.h"
#include "screens/screens.h"

namespace trivola {

namespace {

// Between the title and the labels: the words' strokes touch neither.
constexpr int kWordTop = 96;

struct Word {
  const char* text;
  int colour;
};

// Green for a win, the labels' grey for a tie, red for a loss; an
// unproven column says so with a question mark, in grey.
Word word_of(HintOutcome o) {
  switch (o) {
    case kHintWin: return {"Gana", kGreen};
    case kHintTie: return {"Tablas", kLightGrey};
    case kHintLoss: return {"Pierde", kRed};
    case kHintUnknown: return {"?", kLightGrey};
    case kHintNone: break;
  }
  return {"", 0};
}

// Each word centred over its column, in `colour` or its own.
void write_words(const HintOutcome (&outcomes)[7], int colour) {
  for (int c = 0; c < kBoardColumns; ++c) {
    const Word w = word_of(outcomes[c]);
    if (!*w.text) continue;
    setcolor(colour < 0 ? w.colour : colour);
    outtextxy(hole_x(c) - textwidth(w.text) / 2, kWordTop, w.text);
  }
}

}  // namespace

void draw_hint(const HintOutcome (&outcomes)[7], int best) {
  write_words(outcomes, -1);
  if (best >= 0) draw_column_label(best, kHintColour);
  setcolor(kLightGrey);
}

void erase_hint(const HintOutcome (&outcomes)[7], int best) {
  // The same strokes in black set exactly the pixels they set.
  write_words(outcomes, kBlack);
  if (best >= 0) draw_column_label(best, kLightGrey);
  setcolor(kLightGrey);
}

}  // namespace trivola
