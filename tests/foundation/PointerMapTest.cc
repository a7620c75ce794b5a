// PointerMap: table sizes from the hint, doubling, and the null-value rule.
#include <vector>

#include <gtest/gtest.h>

#include "foundation/PointerMap.hh"

// Checks how a PointerMap sizes its table, replaces values and treats null. The slots are the
// smallest power of two that is at least twice the hint, with a minimum of 4, so a hint of 5 gives
// 16. setMap returns the previous value, or null if there was none, and doubles the table before a
// new key would pass half the slots.
TEST(PointerMap, SlotsFromTheHint)
{
  struct Case
  {
    int hint, slots;
  };
  const Case cases[] = {{0, 4}, {1, 4}, {2, 4}, {3, 8}, {4, 8}, {5, 16}, {8, 16}, {9, 32}};
  for (const Case& c : cases)
    EXPECT_EQ(PointerMap(c.hint).slotCount(), c.slots) << "hint " << c.hint;
}

TEST(PointerMap, SetAndGet)
{
  int keys[3], values[3];
  PointerMap m(1);
  EXPECT_EQ(m.getMap(&keys[0]), nullptr);
  EXPECT_EQ(m.setMap(&keys[0], &values[0]), nullptr);
  EXPECT_EQ(m.setMap(&keys[0], &values[1]), &values[0]);
  EXPECT_EQ(m.getMap(&keys[0]), &values[1]);
  EXPECT_EQ(m.setMap(&keys[1], &values[1]), nullptr);
  EXPECT_EQ(m.slotCount(), 4);
  EXPECT_EQ(m.setMap(&keys[2], &values[2]), nullptr);  // two keys in four slots: double first
  EXPECT_EQ(m.slotCount(), 8);
  // Key 0 was overwritten, so it maps to the second value.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(m.getMap(&keys[i]), &values[i == 0 ? 1 : i]);
}

TEST(PointerMap, NullValuesReadAsAbsent)
{
  std::vector<long> keys(1000);
  PointerMap m(8);
  int value = 0;
  EXPECT_EQ(m.setMap(&keys[0], nullptr), nullptr);
  EXPECT_EQ(m.getMap(&keys[0]), nullptr);
  for (int i = 1; i < 1000; ++i)
    m.setMap(&keys[i], &keys[i - 1]);
  // 1024 slots hold at most 512 keys, so about a thousand need 2048.
  EXPECT_GE(m.slotCount(), 2048);
  EXPECT_EQ(m.getMap(&keys[0]), nullptr);  // dropped by a doubling, still absent
  EXPECT_EQ(m.setMap(&keys[0], &value), nullptr);
  EXPECT_EQ(m.getMap(&keys[0]), &value);
  for (int i = 1; i < 1000; ++i)
    ASSERT_EQ(m.getMap(&keys[i]), &keys[i - 1]) << i;
  int outsider;
  EXPECT_EQ(m.getMap(&outsider), nullptr);
}
