// Symbol-type words and the special-name table.
#include <gtest/gtest.h>

#include "mixfix/SymbolType.hh"

namespace
{
// Builds a symbol type through both setters, flags first and then kind, so a kind setter that
// disturbed the flags would show up in the tests below.
SymbolType
word(unsigned flags, int kind = 0)
{
  SymbolType t;
  t.setFlags(flags);
  t.setKind(kind);
  return t;
}
}

TEST(SymbolTypeTest, SpecialNamesAreMatchedExactly)
{
  // Near misses must give 0: a change of case, an empty name, or one extra trailing character as
  // in "SMT_NumberSymbolX".
  struct Case
  {
    const char* name;
    int kind;
  } cases[] = {
    {"SystemTrue", 4},     {"Bubble", 6},         {"bubble", 0},           {"", 0},
    {"CounterSymbol", 27}, {"SMT_Symbol", 30},    {"SMT_NumberSymbol", 31}, {"SMT_NumberSymbolX", 0},
    {"AU_Symbol", 0},      {"CUI_NumberOpSymbol", 23},
  };
  for (const Case& c : cases)
    EXPECT_EQ(classifySpecialName(c.name), c.kind) << c.name;
  // Round trip: each kind in this range needs a name of its own, since a shared name could not map
  // back to both.
  for (int kind = SymbolType::SYSTEM_TRUE; kind < SymbolType::END_OF_KINDS; ++kind)
    EXPECT_EQ(classifySpecialName(SymbolType::specialName(kind)), kind);
  EXPECT_EQ(SymbolType::specialName(3), nullptr);
}

TEST(SymbolTypeTest, KindAndFlagsLiveSideBySide)
{
  SymbolType t = word(SymbolType::ASSOC | SymbolType::CTOR, SymbolType::FLOAT);
  t.setKind(SymbolType::STRING);
  EXPECT_EQ(t.getKind(), SymbolType::STRING);
  // COMM was never set, so a mask of several flags matches when at least one is present.
  EXPECT_TRUE(t.hasFlag(SymbolType::ASSOC | SymbolType::COMM));
  t.clearFlags(SymbolType::ASSOC);
  EXPECT_FALSE(t.hasFlag(SymbolType::ASSOC));
  // The kind sits above bit 24: STRING (8) has fully replaced FLOAT, and CTOR survives the
  // clearing of ASSOC.
  EXPECT_EQ(t.getWord(), (8u << 24) | SymbolType::CTOR);
  // Hooks start between kinds 8 and 9.
  EXPECT_FALSE(word(0, 8).takesHooks());
  EXPECT_TRUE(word(0, 9).takesHooks());
  EXPECT_TRUE(word(0, 31).takesHooks());
}

TEST(SymbolTypeTest, EqualIgnoringCtorComparesEverythingElse)
{
  struct Case
  {
    SymbolType a;
    SymbolType b;
    bool equal;
  } cases[] = {
    {word(SymbolType::CTOR), word(0), true},
    {word(SymbolType::ASSOC | SymbolType::CTOR), word(SymbolType::ASSOC), true},
    {word(SymbolType::MEMO), word(0), false},
    {word(0, 7), word(0, 8), false},
    {word(SymbolType::DITTO), word(0), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.a.equalIgnoringCtor(c.b), c.equal) << std::hex << c.a.getWord() << " " << c.b.getWord();
}

TEST(SymbolTypeTest, DittoWithOthers)
{
  // Only DITTO can give true, and CTOR beside it does not count, but another flag or a nonzero
  // kind does.
  struct Case
  {
    SymbolType t;
    bool combined;
  } cases[] = {
    {word(SymbolType::DITTO), false},
    {word(SymbolType::DITTO | SymbolType::CTOR), false},
    {word(SymbolType::PREC), false},
    {word(SymbolType::DITTO | SymbolType::PREC), true},
    {word(SymbolType::DITTO | SymbolType::ASSOC), true},
    {word(SymbolType::DITTO, 1), true},
    {word(SymbolType::DITTO, 31), true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.t.dittoWithOthers(), c.combined) << std::hex << c.t.getWord();
}
