/*
 * Holds the expected place, face, size, colour and wording of each screen's texts as constant
 * tables, and hands them to tests. The menu, board and instructions are returned as they stand.
 * The credits are assembled on each call from fixed places and the screen's own words. The
 * two-player variants start from the one-player ones and replace only what differs.
 */
#include "support/screen_layout.h"

#include <iterator>

#include "platform/graphics.h"
#include "screens/screen_texts.h"

namespace trivola::test {

namespace {

constexpr int kTriplex = TRIPLEX_SCR_FONT, kScript = SCRIPT_FONT, kSimplex = SIMPLEX_FONT;

// Must stay above kMenu and kInstructions, which copy it while they are initialised, in the order
// of definition.
const LaidOutText kFrameTitle = {250, 50, kTriplex, 2, kBrown, "T R I V O L A  4"};

// Each option is two entries because its key letter has another colour: a brown "J" at x 265, then
// a blue "UEGO" at x 274.
const std::vector<LaidOutText> kMenu = {
    kFrameTitle,
    {190, 100, kTriplex, 3, kYellow, "P A N T A L L A  P R I N C I P A L"},
    {270, 155, kTriplex, 2, kBlue, " M E N U "},
    {265, 190, kTriplex, 2, kBrown, "J"},
    {274, 190, kTriplex, 2, kBlue, "UEGO"},
    {265, 215, kTriplex, 2, kBrown, "I"},
    {274, 215, kTriplex, 2, kBlue, "NSTRUCCIONES"},
    {265, 240, kTriplex, 2, kBrown, "P"},
    {274, 240, kTriplex, 2, kBlue, "ROGRAMADORES"},
    {265, 265, kTriplex, 2, kBrown, "S"},
    {274, 265, kTriplex, 2, kBlue, "ALIR"},
    {120, 390, kTriplex, 1, kWhite, "Presione la tecla de color rojo para la opci\xA2n deseada"},
};

// two_player_board_layout replaces entries 3 and 4 by index, so "Jugador" and "PC" must keep those
// positions.
const std::vector<LaidOutText> kBoard = {
    {120, 120, kTriplex, 2, kLightGrey, " F1     F2      F3      F4      F5      F6     F7"},
    {20, 280, kTriplex, 2, kLightGrey, "Salir"},
    {20, 300, kTriplex, 2, kLightGrey, " F8"},
    {16, 240, kTriplex, 2, kLightGrey, "Jugador"},
    {35, 170, kTriplex, 2, kLightGrey, "PC"},
    {250, 80, kTriplex, 2, kGreen, "T R I V O L A  4"},
};

const std::vector<LaidOutText> kInstructions = {
    kFrameTitle,
    {220, 90, kTriplex, 3, kWhite, "I N S T R U C C I O N E S"},
    {100, 120, kSimplex, 1, kWhite, "TRIVOLA-4 o Cuatro en Raya que consiste en formar una"},
    {100, 140, kSimplex, 1, kWhite, "linea de 4 fichas del mismo color,ya sea en forma    "},
    {100, 160, kSimplex, 1, kWhite, "vertical,horizontal o diagonal."},
    {100, 200, kSimplex, 1, kWhite, "El juego empieza pulsando las teclas F1 a F7 e intro-"},
    {100, 220, kSimplex, 1, kWhite, "ducira las fichas en forma vertical y asi sucesivamente "},
    {100, 240, kSimplex, 1, kWhite, "hasta ganar o perder."},
    {100, 280, kSimplex, 1, kWhite, "Si desea Salir pulse la tecla F8. "},
    {100, 450, kTriplex, 1, kBrown, "Pulse cualquier tecla para regresar al menu "},
};

}  // namespace

// These return references to this file's tables, so callers may hold them without copying, but
// must not call before the tables are initialised at program start.
const std::vector<LaidOutText>& menu_layout() { return kMenu; }
const std::vector<LaidOutText>& board_layout() { return kBoard; }
const std::vector<LaidOutText>& instructions_layout() { return kInstructions; }

std::vector<LaidOutText> credits_layout() {
  struct Place {
    int x, y, font, size, colour;
    const char* fixed_text;  // nullptr: the screen's own words
  };
  // The order matters: row i is paired with entry i of credits_texts(), so a row added, dropped or
  // moved here shifts the words of the others.
  const Place places[] = {
      {150, 110, kTriplex, 3, kWhite, "I N T E L I G E N C I A  A R T I F I C I A L"},
      {270, 180, kTriplex, 2, kBrown, "PROGRAMADORES"},
      {150, 210, kTriplex, 2, kWhite, nullptr},
      {150, 280, kTriplex, 2, kWhite, nullptr},
      {120, 220, kTriplex, 2, kBrown, nullptr},
      {120, 290, kTriplex, 2, kBrown, nullptr},
      {180, 120, kTriplex, 1, kWhite, nullptr},
      {250, 360, kTriplex, 1, kWhite, nullptr},
      {190, 30, kScript, 1, kWhite, nullptr},
      {180, 50, kScript, 1, kWhite, nullptr},
      {225, 60, kScript, 1, kWhite, nullptr},
      {190, 410, kScript, 1, kWhite, nullptr},
      {190, 430, kScript, 1, kWhite, nullptr},
  };
  std::vector<LaidOutText> out;
  const auto words = credits_texts();
  for (std::size_t i = 0; i < std::size(places); ++i) {
    const Place& p = places[i];
    // Rows 0 and 1 use their fixed text and ignore the table's entries; row 2 takes words[2]. If
    // the table is shorter than this list, the remaining rows get an empty text, so a comparison
    // fails on them instead of reading past the end.
    out.push_back({p.x, p.y, p.font, p.size, p.colour,
                   p.fixed_text ? p.fixed_text : (i < words.size() ? words[i].text : "")});
  }
  return out;
}

LaidOutText result_line_layout(int stat, int colour) {
  // The tie stands at x 235, the two wins at 230. Any stat other than 1 or 2 gives the player's
  // win.
  switch (stat) {
    case 1: return LaidOutText{235, 460, kTriplex, 2, colour, "Juego Empatado"};
    case 2: return LaidOutText{230, 460, kTriplex, 2, colour, "Gana la Maquina"};
    default: return LaidOutText{230, 460, kTriplex, 2, colour, "Gana el Jugador"};
  }
}

// The legend's two names, and the winners', are the only texts that change;
// the names stand centred under their discs, clear of the board, and the
// one of the player to move is white.
const std::vector<LaidOutText>& two_player_board_layout() {
  // Built once, on the first call, so the reference returned stays valid for later callers.
  static const std::vector<LaidOutText> board = [] {
    std::vector<LaidOutText> b = kBoard;
    // The longer names start further left: "Jugador" stood at x 16 and "Jugador 1" stands at 9, in
    // the same row.
    b[3] = {9, 240, kTriplex, 2, kWhite, "Jugador 1"};
    b[4] = {9, 170, kTriplex, 2, kLightGrey, "Jugador 2"};
    return b;
  }();
  return board;
}

LaidOutText two_player_result_line_layout(int stat, int colour) {
  // Only the wording changes: stat 2 turns "Gana la Maquina" into "Gana el Jugador 2", still at
  // (230,460) in the given colour. Stat 1 keeps the one-player tie line whole.
  LaidOutText line = result_line_layout(stat, colour);
  if (stat == 2) line.text = "Gana el Jugador 2";
  if (stat == 3) line.text = "Gana el Jugador 1";
  return line;
}

}  // namespace trivola::test
