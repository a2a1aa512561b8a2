// One game, and the human's turn.
#pragma once

namespace trivola {

void juego();
void jugador();

}  // namespace trivola
