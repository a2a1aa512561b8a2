/*
 * Runs a fixed ring in which the head and the count give the next free slot.
 */
#include "platform/input/key_queue.h"

namespace trivola {

bool KeyQueue::push(KeyPress press) {
  if (count_ == kCapacity) return false;
  // With head_ 13 and count_ 4 the press lands in slot 17 % 15 = 2.
  ring_[(head_ + count_) % kCapacity] = press;
  ++count_;
  return true;
}

std::uint8_t KeyQueue::pop() {
  if (has_pending_scan_) {
    has_pending_scan_ = false;
    return pending_scan_;
  }
  if (count_ == 0) return 0;
  const KeyPress p = ring_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  // Such a press takes two pops: 0 now, its scan on the next call.
  if (p.code == 0) {
    has_pending_scan_ = true;
    pending_scan_ = p.scan;
  }
  return p.code;
}

void KeyQueue::clear() {
  head_ = 0;
  count_ = 0;
  has_pending_scan_ = false;
}

}  // namespace trivola
