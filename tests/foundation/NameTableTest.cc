// NameTable: dense codes in order of first encoding, owned copies, and the
// table's growth.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/NameTable.hh"

// Checks that a NameTable gives each distinct text the next free code from 0 upwards and returns
// the old code when a text comes back. The first test covers the order of codes and the private
// copies, the second the doubling of the slots. Both encode in a fixed order, because a code
// depends on the names encoded before it.
TEST(NameTable, CodesInOrderOfFirstEncoding)
{
  NameTable table(1024);
  EXPECT_EQ(table.slotCount(), 2048);
  struct Case
  {
    const char* name;
    int code;
  };
  // The texts \xe9t\xe9 and \x69t\x69 differ only in the top bit of two bytes, so losing that bit
  // would merge codes 4 and 5.
  const Case cases[] = {
    {"a", 0}, {"b", 1}, {"a", 0}, {"c", 2}, {"", 3}, {"", 3},
    {"\xe9t\xe9", 4}, {"\x69t\x69", 5}, {"\xff", 6}, {"ab", 7}, {"ba", 8},
  };
  for (const Case& c : cases)
    EXPECT_EQ(table.encode(c.name), c.code) << '"' << c.name << '"';
  EXPECT_EQ(table.size(), 9);

  // The table keeps its own copy of each text.
  char text[] = "transient";
  int code = table.encode(text);
  EXPECT_NE(table.name(code), text);
  text[0] = 'X';
  EXPECT_STREQ(table.name(code), "transient");
  EXPECT_EQ(table.encode("transient"), code);
  EXPECT_STREQ(table.name(4), "\xe9t\xe9");
  EXPECT_STREQ(table.name(3), "");
}

TEST(NameTable, GrowsWhenHalfFull)
{
  NameTable table(1024);
  std::vector<std::string> names;
  for (int i = 0; i < 3000; ++i)
    names.push_back("n" + std::to_string(i * 7919));
  for (int i = 0; i < 3000; ++i)
    {
      ASSERT_EQ(table.encode(names[i].c_str()), i);
      if (i == 1023)
        {
          EXPECT_EQ(table.slotCount(), 2048);  // 2 x 1023 + 2 is not above 2048
        }
      if (i == 1024)
        {
          EXPECT_EQ(table.slotCount(), 4096);
        }
    }
  EXPECT_EQ(table.slotCount(), 8192);
  for (int i = 2999; i >= 0; --i)
    {
      ASSERT_EQ(table.encode(names[i].c_str()), i);
      ASSERT_EQ(table.name(i), names[i]);
    }
  EXPECT_EQ(table.size(), 3000);

  // Here y still fits, as 2 x 1 + 2 is 4, but z needs 6 and doubles the table.
  NameTable tiny(1);
  EXPECT_EQ(tiny.slotCount(), 4);
  for (const char* name : {"x", "y", "z"})
    tiny.encode(name);
  EXPECT_EQ(tiny.slotCount(), 8);
  EXPECT_EQ(tiny.encode("x"), 0);
  EXPECT_EQ(tiny.encode("z"), 2);
}
