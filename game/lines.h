// Whether a cell completes a line of four (linea_de_3) or of three
// (linea_de_2) with pieces `Ti` already on the board. Pure; the cell's own
// content is never read.
#pragma once

namespace trivola {

int linea_de_3(int L, int C, int Ti);
int linea_de_2(int L, int C, int Ti);

}  // namespace trivola
