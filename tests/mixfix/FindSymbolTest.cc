// Finding the symbol that a name applied to arguments of given kinds
// denotes.
#include "ModuleFixture.hh"

class FindSymbolTest : public ModuleFixture
{
protected:
  void
  SetUp() override
  {
    ModuleFixture::SetUp();
    sort("L");
    sort("N");
    sort("Bool");
    module->closeSortSet();
  }

  Symbol*
  find(const char* name, const std::vector<const char*>& domain, const char* range = nullptr)
  {
    return module->findSymbol(Token::encode(name), kinds(domain), range == nullptr ? nullptr : kind(range));
  }
};

TEST_F(FindSymbolTest, DeclaredOperatorsByKinds)
{
  Symbol* fl = op("f", {"L", "L"});
  Symbol* fn = op("f", {"N", "L"});
  Symbol* c = op("c", {"N"});
  Symbol* assoc = op("_;_", {"L", "L", "L"}, Decl{.flags = SymbolType::ASSOC});
  EXPECT_EQ(find("f", {"L"}), fl);
  EXPECT_EQ(find("f", {"N"}, "L"), fn);
  EXPECT_EQ(find("f", {"N"}, "N"), nullptr);
  EXPECT_EQ(find("c", {}), c);
  EXPECT_EQ(find("g", {"L"}), nullptr);
  // A flattened application finds the associative operator ...
  EXPECT_EQ(find("_;_", {"L", "L", "L"}), assoc);
  EXPECT_EQ(find("_;_", {"L", "N", "L"}), nullptr);
  // ... until a more recent ternary operator of the name takes over.
  Symbol* ternary = op("_;_", {"L", "L", "L", "L"});
  EXPECT_EQ(find("_;_", {"L", "L", "L"}), ternary);
  EXPECT_EQ(find("_;_", {"L", "L"}), assoc);
}

TEST_F(FindSymbolTest, PolymorphsAreInstantiatedWhenAKindFixesThem)
{
  module->closeSignature();
  int eq = poly("_==_", {"", "", "Bool"});
  int any = poly("any", {""});
  Symbol* eqL = find("_==_", {"L", "L"});
  ASSERT_NE(eqL, nullptr);
  EXPECT_EQ(eqL, module->instantiatePolymorph(eq, kind("L")->getIndexWithinModule()));
  EXPECT_EQ(find("_==_", {"L", "N"}), nullptr);
  EXPECT_EQ(find("_==_", {"L", "L"}, "L"), nullptr);
  // A fully polymorphic constant needs a range kind.
  EXPECT_EQ(find("any", {}), nullptr);
  EXPECT_EQ(find("any", {}, "N"), module->instantiatePolymorph(any, kind("N")->getIndexWithinModule()));
}

TEST_F(FindSymbolTest, FlattenedApplicationsOfAssociativePolymorphs)
{
  module->closeSignature();
  int join = poly("_p_", {"", "", ""}, Decl{.flags = SymbolType::ASSOC});
  poly("_q_", {"", "", ""});
  Symbol* joinL = module->instantiatePolymorph(join, kind("L")->getIndexWithinModule());
  EXPECT_EQ(find("_p_", {"L", "L", "L", "L"}), joinL);
  EXPECT_EQ(find("_p_", {"L", "L"}), joinL);
  EXPECT_EQ(find("_p_", {"L", "N", "L"}), nullptr);
  // Only an associative one takes more arguments than it declares.
  EXPECT_EQ(find("_q_", {"L", "L", "L"}), nullptr);
  EXPECT_NE(find("_q_", {"L", "L"}), nullptr);
}

TEST_F(FindSymbolTest, SortTestsNeedTruthConstantsAndMatchingKinds)
{
  EXPECT_EQ(find("_::`N", {"N"}), nullptr);  // no truth constants yet
  op("true", {"Bool"}, Decl{.kind = SymbolType::SYSTEM_TRUE});
  op("false", {"Bool"}, Decl{.kind = SymbolType::SYSTEM_FALSE});
  module->closeSignature();
  Symbol* eager = find("_::`N", {"N"});
  Symbol* lazy = find("_:::`N", {"N"}, "Bool");
  ASSERT_NE(eager, nullptr);
  ASSERT_NE(lazy, nullptr);
  EXPECT_NE(eager, lazy);
  EXPECT_EQ(eager, module->instantiateSortTest(sort("N"), true));
  EXPECT_TRUE(static_cast<StandInSortTest*>(eager)->eager);
  EXPECT_FALSE(static_cast<StandInSortTest*>(lazy)->eager);
  // An argument of another kind, or a result outside the truth kind,
  // would make an ill-kinded application.
  EXPECT_EQ(find("_::`N", {"L"}), nullptr);
  EXPECT_EQ(find("_::`N", {"N"}, "N"), nullptr);
  EXPECT_EQ(find("_::`Missing", {"N"}), nullptr);
  EXPECT_EQ(find("_::`N", {"N", "N"}), nullptr);
}
