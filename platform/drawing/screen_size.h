// The size of the picture: VGA's 640x480, which everything from the game's
// screens to the backends' windows is laid out on.
#pragma once

namespace trivola {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

}  // namespace trivola
