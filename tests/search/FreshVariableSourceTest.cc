// Fresh variable names and the variable symbols of their sorts.
#include <gtest/gtest.h>

#include "support/MiniTheory.hh"
#include "core/sorts/ConnectedComponent.hh"
#include "search/FreshVariableSource.hh"
#include "foundation/Token.hh"

TEST(FreshVariableSource, NamesCountFromTheBase)
{
  MiniModule m;
  FreshVariableSource source(&m);
  FreshVariableSource based(&m, mpz_class("99999999999999999999"));
  struct Case
  {
    FreshVariableSource* source;
    int index;
    int family;
    const char* name;
  };
  const Case cases[] = {
    {&source, 0, 0, "#1"},
    {&source, 1, 0, "#2"},
    {&source, 0, 1, "%1"},
    {&source, 9, 1, "%10"},
    {&based, 0, 0, "#100000000000000000000"},
  };
  for (const Case& k : cases)
    {
      int code = k.source->makeFreshVariableName(k.index, k.family);
      EXPECT_STREQ(Token::name(code), k.name);
      EXPECT_EQ(k.source->makeFreshVariableName(k.index, k.family), code);
    }
}

TEST(FreshVariableSource, VariableSymbolsAreMadeOnceAndJoinTheModule)
{
  MiniModule m;
  Sort* s = m.sort("S");
  m.closeSortSet();
  m.closeSignatureAndFixUps();
  m.closeTheory();
  FreshVariableSource source(&m);
  Sort* kind = s->getKind()->getSort(Sort::KIND);
  Symbol* v = source.getVariableSymbol(kind);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(source.getVariableSymbol(kind), v);
  VariableSymbol* variable = dynamic_cast<VariableSymbol*>(v);
  ASSERT_NE(variable, nullptr);
  EXPECT_EQ(variable->getSort(), kind);
  EXPECT_EQ(m.getSymbols().length(), 1);
  EXPECT_EQ(v->getModule(), &m);
  EXPECT_FALSE(v->getSortDiagram().empty());
  EXPECT_NE(source.getVariableSymbol(s), v);
}

// A user name is unsafe when a family character and digits, the first of
// them not 0, spell a number above the base; the meta-level's flag in bit
// 30 of a code does not count.
TEST(FreshVariableSource, UnsafeNamesAreThoseThatCouldBeGenerated)
{
  MiniModule m;
  FreshVariableSource source(&m);
  FreshVariableSource based(&m, 99);
  struct Case
  {
    const char* name;
    bool unsafeWithBase0;
    bool unsafeWithBase99;
  };
  const Case cases[] = {
    {"#1", true, false},      {"%25", true, false},    {"#99", true, false},  {"#100", true, true},
    {"%123456789012345678901234567890", true, true},    {"#0", false, false},  {"#01", false, false},
    {"#", false, false},      {"%", false, false},      {"#1a", false, false}, {"x#1", false, false},
    {"X", false, false},      {"#-1", false, false},
  };
  for (const Case& k : cases)
    {
      int code = Token::encode(k.name);
      EXPECT_EQ(source.isUnsafeVariableName(code), k.unsafeWithBase0) << k.name;
      EXPECT_EQ(based.isUnsafeVariableName(code), k.unsafeWithBase99) << k.name;
      EXPECT_EQ(source.isUnsafeVariableName(code | FreshVariableSource::META_NAME_FLAG), k.unsafeWithBase0) << k.name;
    }
  // A generated name is always unsafe for the source that made it.
  EXPECT_TRUE(source.isUnsafeVariableName(source.makeFreshVariableName(41, 1)));
  EXPECT_TRUE(based.isUnsafeVariableName(based.makeFreshVariableName(0, 0)));
}
