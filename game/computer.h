// The computer's move.
#pragma once

namespace trivola {

void pc();

}  // namespace trivola
