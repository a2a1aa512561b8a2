// The program proper: graphics start-up and the main menu loop.
#pragma once

namespace trivola {

int main();

}  // namespace trivola
