// The type-ahead queue keeps presses in order and never splits a two-code key.
#include <gtest/gtest.h>

#include "platform/input/key_queue.h"

namespace trivola {
namespace {

TEST(KeyQueue, ReadsCharactersAndTwoCodeKeysInOrder) {
  KeyQueue q;
  EXPECT_FALSE(q.ready());
  q.push({'j', 0});
  q.push({0, 0x3B});  // F1
  q.push({'s', 0});
  const int expected[] = {'j', 0, 0x3B, 's'};
  for (int code : expected) {
    ASSERT_TRUE(q.ready());
    EXPECT_EQ(q.pop(), code);
  }
  EXPECT_FALSE(q.ready());
}

TEST(KeyQueue, FullQueueDropsTheNextPressWhole) {
  KeyQueue q;
  for (int i = 0; i < 14; ++i) ASSERT_TRUE(q.push({static_cast<std::uint8_t>('a' + i), 0}));
  ASSERT_TRUE(q.push({0, 0x50}));    // the 15th: Down arrow, kept whole
  EXPECT_FALSE(q.push({0, 0x3C}));   // full: neither its 0 nor its scan code
  EXPECT_FALSE(q.push({'z', 0}));
  for (int i = 0; i < 14; ++i) EXPECT_EQ(q.pop(), 'a' + i);
  EXPECT_EQ(q.pop(), 0);
  EXPECT_EQ(q.pop(), 0x50);
  EXPECT_FALSE(q.ready());
}

TEST(KeyQueue, PendingScanCodeIsReadEvenAfterNewPresses) {
  KeyQueue q;
  q.push({0, 0x53});
  EXPECT_EQ(q.pop(), 0);
  q.push({'x', 0});
  EXPECT_EQ(q.pop(), 0x53);
  EXPECT_EQ(q.pop(), 'x');
}

TEST(KeyQueue, SpaceFreedByReadingIsReused) {
  KeyQueue q;
  for (int round = 0; round < 40; ++round) {
    ASSERT_TRUE(q.push({static_cast<std::uint8_t>(round + 1), 0}));
    ASSERT_EQ(q.pop(), round + 1);
  }
}

}  // namespace
}  // namespace trivola
