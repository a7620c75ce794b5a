// Fresh variable names and the variable symbols of their sorts.
#include <gtest/gtest.h>

#include "MiniTheory.hh"
#include "core/ConnectedComponent.hh"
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
