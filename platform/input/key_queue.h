// The type-ahead queue: key presses waiting to be read, as a PC's keyboard
// buffer kept them (15 presses; a press into a full queue is dropped whole).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/input/key_press.h"

namespace trivola {

class KeyQueue {
 public:
  static constexpr std::size_t kCapacity = 15;

  // Returns false when the queue was full and the press was dropped.
  bool push(KeyPress press);

  // True when a code can be read without waiting.
  bool ready() const { return has_pending_scan_ || count_ > 0; }

  // The next code; call only when ready(). The scan code of an extended key
  // is kept aside and read next, so the queue never holds half a key.
  std::uint8_t pop();

  void clear();

 private:
  std::array<KeyPress, kCapacity> ring_{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  bool has_pending_scan_ = false;
  std::uint8_t pending_scan_ = 0;
};

}  // namespace trivola
