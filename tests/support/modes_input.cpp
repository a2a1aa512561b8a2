/*
 * Turns raw bytes into a checked game run: the first byte picks the mode, the others index a key
 * table whose entries expand to one or two codes.
 */
#include "support/modes_input.h"

#include <algorithm>

#include "platform/pc_keys.h"

namespace trivola::test {

namespace {

struct KeyCodes {
  std::uint8_t first, second;  // second only for an extended key (first 0)
};

// Position is meaning here: reordering entries changes what existing inputs play.
constexpr KeyCodes kKeys[kModesKeys] = {
    {'j', 0},   {0, kF1},     {0, kF1 + 1}, {0, kF1 + 2}, {0, kF1 + 3}, {0, kF1 + 4}, {0, kF1 + 5}, {0, kF7},
    {0, kF8},   {'H', 0},     {'h', 0},     {'U', 0},     {'u', 0},     {8, 0},       {'s', 0},     {'p', 0},
    {'i', 0},   {'x', 0},     {0, 0x48},    {0, 0x53},    {';', 0},     {'A', 0},
};

}  // namespace

GameMode mode_of_input(std::uint8_t first) {
  // Byte 0x0B gives two players, level 2 and no assist: bit 0 is set, bits 1-2 hold 1, bit 3 is
  // set.
  const int levels[4] = {1, 2, 3, 1};
  return GameMode{1 + (first & 1), levels[(first >> 1) & 3], (first & 8) == 0};
}

std::vector<std::uint8_t> modes_codes(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> codes;
  for (std::size_t i = 0; i < size; ++i) {
    const KeyCodes& k = kKeys[data[i] % kModesKeys];
    codes.push_back(k.first);
    if (k.first == 0) codes.push_back(k.second);
  }
  return codes;
}

CheckedRun run_modes_input(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return {};
  // The cap counts the mode byte, so at most 159 keys are played.
  size = std::min(size, kMaxModesInput);
  const std::vector<std::uint8_t> codes = modes_codes(data + 1, size - 1);
  return run_checked(codes.data(), codes.size(), kReferenceClock, nullptr, mode_of_input(data[0]));
}

}  // namespace trivola::test
