// The symbol factory: which class a declaration gets, misfits, classes
// missing from the registry, and special classes that refuse a declaration.
#include "ModuleFixture.hh"

class SymbolFactoryTest : public ModuleFixture
{
protected:
  void
  SetUp() override
  {
    ModuleFixture::SetUp();
    sort("L");
    sort("B");
    module->closeSortSet();
  }
};

TEST_F(SymbolFactoryTest, AttributesAndHooksChooseTheClass)
{
  const unsigned assoc = SymbolType::ASSOC;
  const unsigned comm = SymbolType::COMM;
  const unsigned leftId = SymbolType::LEFT_ID;
  const unsigned rightId = SymbolType::RIGHT_ID;
  const unsigned idem = SymbolType::IDEM;
  struct Case
  {
    std::vector<const char*> sorts;
    unsigned flags;
    int kind;
    const char* className;
    int axioms;
    const char* warning;
  } cases[] = {
    {{"L", "L", "L"}, assoc | comm | SymbolType::CONFIG, 0, "ConfigSymbol", 0, ""},
    {{"L", "L", "L"}, assoc | comm | idem, 0, "ACU_Symbol", 0, ""},
    {{"L", "L", "L"}, assoc | idem | SymbolType::ITER, 0, "AU_Symbol", 0, ""},
    {{"L", "L", "L"}, assoc | rightId, 0, "AU_Symbol", 4, ""},
    {{"L", "L"}, SymbolType::ITER, 0, "S_Symbol", 0, ""},
    {{"L", "L", "L"}, comm | leftId, 0, "CUI_Symbol", 7, ""},
    {{"L", "L", "L"}, idem, 0, "CUI_Symbol", 8, ""},
    {{"B", "L", "L"}, leftId, 0, "CUI_Symbol", 2, ""},
    {{"L", "L", "L"}, 0, SymbolType::CUI_NUMBER_OP_SYMBOL, "free", 0, ""},
    {{"L", "L", "L"}, comm, SymbolType::CUI_NUMBER_OP_SYMBOL, "CUI_NumberOpSymbol", 1, ""},
    {{"L", "L", "L"}, comm, SymbolType::NUMBER_OP_SYMBOL, "NumberOpSymbol", 0, ""},
    {{"L", "L"}, 0, SymbolType::BUBBLE, "free", 0, ""},
    {{"L", "L", "L", "L"}, assoc, 0, "free", 0,
     "Warning: line 1: assoc operator f has 3 rather than 2 domain sorts.\n"},
    {{"L", "B", "L"}, assoc, 0, "free", 0,
     "Warning: line 1: assoc operator f has a domain sort B in a different connected component from its range sort "
     "L.\n"},
    {{"L", "L", "L"}, SymbolType::ITER, 0, "free", 0,
     "Warning: line 1: iter operator f has 2 domain sorts rather than 1.\n"},
    {{"L", "L"}, comm, 0, "free", 0, "Warning: line 1: comm operator f has 1 rather than 2 domain sorts.\n"},
    {{"L", "L"}, leftId, 0, "free", 0, "Warning: line 1: id operator f has 1 rather than 2 domain sorts.\n"},
    {{"L", "B", "L"}, comm, 0, "free", 0,
     "Warning: line 1: comm operator f has a domain sorts L and B in different connected components.\n"},
    {{"B", "L", "L"}, idem, 0, "free", 0,
     "Warning: line 1: idem operator f has a domain sort B in a different connected component from its range sort "
     "L.\n"},
    {{"B", "L", "L"}, rightId, 0, "free", 0,
     "Warning: line 1: id operator f has a domain sort B in a different connected component from its range sort "
     "L.\n"},
  };
  for (const Case& c : cases)
    {
      // A fresh module each time, so that declarations never overload.
      delete module;
      module = new MixfixModule(Token::encode("M"), MixfixModule::FUNCTIONAL_MODULE);
      sort("L");
      sort("B");
      module->closeSortSet();
      Symbol* s = op("f", c.sorts, Decl{.flags = c.flags, .kind = c.kind});
      SCOPED_TRACE(std::string(c.className) + " " + std::to_string(&c - cases));
      EXPECT_STREQ(className(s), c.className);
      if (StandInSymbol* t = dynamic_cast<StandInSymbol*>(s))
        {
          EXPECT_EQ(t->axioms, c.axioms);
        }
      EXPECT_EQ(warnings(), c.warning);
      EXPECT_EQ(s->getArity(), static_cast<int>(c.sorts.size()) - 1);
      // A free symbol keeps no equational attribute.
      if (std::string(c.className) == "free")
        {
          EXPECT_FALSE(module->getSymbolType(s).hasFlag(SymbolType::THEORY_FLAGS));
        }
      EXPECT_FALSE(module->isBad());
    }
}

TEST_F(SymbolFactoryTest, NumberSymbolsClaimTheirKinds)
{
  op("s_", {"L", "L"}, Decl{.kind = SymbolType::SUCC_SYMBOL});
  op("s_", {"B", "B"}, Decl{.kind = SymbolType::SUCC_SYMBOL});
  EXPECT_EQ(warnings(), "");
  Symbol* again = op("t_", {"L", "L"}, Decl{.kind = SymbolType::SUCC_SYMBOL, .line = 2});
  op("-_", {"L", "L"}, Decl{.kind = SymbolType::MINUS_SYMBOL});
  op("m_", {"L", "L"}, Decl{.kind = SymbolType::MINUS_SYMBOL, .line = 3});
  op("_/_", {"L", "L", "L"}, Decl{.kind = SymbolType::DIVISION_SYMBOL});
  op("_%_", {"L", "L", "L"}, Decl{.kind = SymbolType::DIVISION_SYMBOL, .line = 4});
  EXPECT_EQ(warnings(), "Warning: line 2: multiple SuccSymbols in same kind will cause pretty printing problems.\n"
                        "Warning: line 3: multiple MinusSymbols in same kind will cause pretty printing problems.\n"
                        "Warning: line 4: multiple DivisionSymbols in same kind will cause pretty printing problems.\n");
  EXPECT_STREQ(className(again), "SuccSymbol");
}

TEST_F(SymbolFactoryTest, SpecialConstantsAreFoundByKind)
{
  Symbol* f = op("float", {"L"}, Decl{.kind = SymbolType::FLOAT});
  Symbol* s = op("string", {"L"}, Decl{.kind = SymbolType::STRING});
  Symbol* q = op("qid", {"B"}, Decl{.kind = SymbolType::QUOTED_IDENTIFIER});
  EXPECT_EQ(module->findFloatSymbol(kind("L")), f);
  EXPECT_EQ(module->findStringSymbol(kind("L")), s);
  EXPECT_EQ(module->findQuotedIdentifierSymbol(kind("B")), q);
  EXPECT_EQ(module->findQuotedIdentifierSymbol(kind("L")), nullptr);
  EXPECT_EQ(module->findFloatSymbol(kind("B")), nullptr);
}

TEST_F(SymbolFactoryTest, SpecialClassesRefuseTheWrongNumberOfArguments)
{
  struct Case
  {
    std::vector<const char*> sorts;
    int kind;
    const char* warning;
  } cases[] = {
    {{"L", "B"}, SymbolType::SYSTEM_TRUE, "Warning: line 1: SystemTrue operator f has 1 rather than 0 domain sorts.\n"},
    {{"L", "B"}, SymbolType::SYSTEM_FALSE,
     "Warning: line 1: SystemFalse operator f has 1 rather than 0 domain sorts.\n"},
    {{"L", "L"}, SymbolType::FLOAT, "Warning: line 1: FloatSymbol operator f has 1 rather than 0 domain sorts.\n"},
    {{"L", "L", "L"}, SymbolType::STRING,
     "Warning: line 1: StringSymbol operator f has 2 rather than 0 domain sorts.\n"},
    {{"L", "L", "L", "B"}, SymbolType::EQUALITY_SYMBOL,
     "Warning: line 1: EqualitySymbol operator f has 3 rather than 2 domain sorts.\n"},
    {{"L"}, SymbolType::SUCC_SYMBOL, "Warning: line 1: SuccSymbol operator f has 0 rather than 1 domain sorts.\n"},
    {{"L", "L"}, SymbolType::MATRIX_OP_SYMBOL,
     "Warning: line 1: MatrixOpSymbol operator f has 1 rather than 3 domain sorts.\n"},
  };
  for (const Case& c : cases)
    {
      delete module;
      module = new MixfixModule(Token::encode("M"), MixfixModule::FUNCTIONAL_MODULE);
      sort("L");
      sort("B");
      module->closeSortSet();
      Symbol* s = op("f", c.sorts, Decl{.kind = c.kind});
      EXPECT_EQ(warnings(), c.warning);
      EXPECT_TRUE(module->isBad()) << c.kind;
      // What is made is an ordinary operator, never taken for the class.
      EXPECT_STREQ(className(s), "free");
      EXPECT_EQ(module->getSymbolType(s).getKind(), 0);
      EXPECT_EQ(module->getSystemTrue(), nullptr);
      EXPECT_EQ(module->findFloatSymbol(kind("L")), nullptr);
    }
}

TEST_F(SymbolFactoryTest, MissingClassesLeaveFreeSymbols)
{
  SymbolFactory::clearRegistry();
  Symbol* a = op("_+_", {"L", "L", "L"}, Decl{.flags = SymbolType::ASSOC | SymbolType::COMM});
  Symbol* f = op("pi", {"L"}, Decl{.kind = SymbolType::FLOAT, .line = 2});
  EXPECT_EQ(warnings(), "Warning: line 1: operator _+_ needs symbol class ACU_Symbol, which is not available.\n"
                        "Warning: line 2: operator pi needs symbol class FloatSymbol, which is not available.\n");
  EXPECT_STREQ(className(a), "free");
  EXPECT_FALSE(module->getSymbolType(a).hasFlag(SymbolType::THEORY_FLAGS));
  EXPECT_EQ(module->getSymbolType(f).getKind(), 0);
  EXPECT_EQ(module->findFloatSymbol(kind("L")), nullptr);
  // Further declarations as written agree with the first.
  op("pi", {"L"}, Decl{.kind = SymbolType::FLOAT, .line = 3});
  op("_+_", {"L", "L", "L"}, Decl{.flags = SymbolType::ASSOC | SymbolType::COMM, .line = 4});
  EXPECT_EQ(warnings(), "");
  EXPECT_FALSE(module->isBad());
  EXPECT_FALSE(SymbolFactory::registerClass("NoSuchSymbol", nullptr));
  EXPECT_FALSE(SymbolFactory::registerClass("SystemTrue", nullptr));
}
