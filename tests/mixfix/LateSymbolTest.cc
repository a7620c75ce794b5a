// Variables, sort tests and tuple symbols made on demand, and the dag of a
// unification problem.
#include "core/DagNode.hh"
#include "core/Term.hh"
#include "core/variable/VariableSymbol.hh"
#include "ModuleFixture.hh"

// Closes the signature in SetUp() and then asks the module for more symbols: variables, sort tests
// and the tuples that hold a unification problem. Asking twice for the same thing must give the
// same symbol, so the tests compare pointers and, for tuples, the length of the symbol table.
// expectAligned() checks that a symbol made this late still sits at its own index with matching
// type information.
class LateSymbolTest : public ModuleFixture
{
protected:
  void
  SetUp() override
  {
    ModuleFixture::SetUp();
    // N and L fall into one kind, so the variable symbols compared later can differ only because
    // of their sorts.
    subsort("N", "L");
    sort("Bool");
    module->closeSortSet();
    op("true", {"Bool"}, Decl{.kind = SymbolType::SYSTEM_TRUE});
    op("false", {"Bool"}, Decl{.kind = SymbolType::SYSTEM_FALSE});
    module->closeSignature();
  }

  // The symbol and its SymbolInfo share an index.
  void
  expectAligned(Symbol* s, int kindCode)
  {
    // A failed ASSERT leaves this helper only; the test that called it carries on with its next
    // statement.
    ASSERT_EQ(module->getSymbols()[s->getIndexWithinModule()], s);
    EXPECT_EQ(module->getSymbolType(s).getKind(), kindCode);
    EXPECT_EQ(module->getSymbolInfo(s).nextSameName, -1);
  }
};

TEST_F(LateSymbolTest, VariablesAndSortTestsOncePerSort)
{
  VariableSymbol* n = module->instantiateVariable(sort("N"));
  EXPECT_EQ(module->instantiateVariable(sort("N")), n);
  EXPECT_NE(module->instantiateVariable(sort("L")), n);
  EXPECT_EQ(n->getSort(), sort("N"));
  EXPECT_TRUE(n->getOpDeclarations()[0].isConstructor());
  expectAligned(n, SymbolType::VARIABLE);

  // The flag picks between two separate symbols for one sort: true gives the name with two colons,
  // false the name with three.
  Symbol* eager = module->instantiateSortTest(sort("N"), true);
  Symbol* lazy = module->instantiateSortTest(sort("N"), false);
  EXPECT_EQ(module->instantiateSortTest(sort("N"), true), eager);
  EXPECT_NE(eager, lazy);
  EXPECT_STREQ(Token::name(lazy->id()), "_:::`N");
  EXPECT_STREQ(Token::name(eager->id()), "_::`N");
  expectAligned(lazy, SymbolType::SORT_TEST);
  const OpDeclaration& d = lazy->getOpDeclarations()[0];
  // The argument is declared at the kind's error sort, so a term of any sort in the kind can be
  // tested.
  EXPECT_EQ(d.getDomainAndRange()[0], kind("N")->getSort(Sort::KIND));
  EXPECT_EQ(d.getRange(), sort("Bool"));
  EXPECT_FALSE(d.isConstructor());
  const MixfixModule::SymbolInfo& info = module->getSymbolInfo(lazy);
  EXPECT_EQ(info.internalFlags, unsigned(MixfixModule::BARE_LEFT));
  // Must be fatal, because the next check reads entry 0.
  ASSERT_EQ(info.gather.length(), 1);
  EXPECT_EQ(info.gather[0], 127);
  EXPECT_EQ(info.syntaxTokens[0], Token::encode("_"));
}

TEST_F(LateSymbolTest, UnificationProblemsPackIntoTupleSymbols)
{
  Symbol* a = op("a", {"N"});
  Symbol* b = op("b", {"N"});
  Symbol* t = op("t", {"Bool"});
  auto term = [](Symbol* s) { return s->createTerm(Vector<Term*>()); };
  auto topSymbolAndArity = [](DagNode* d) { return std::make_pair(d->symbol(), d->symbol()->getArity()); };

  Vector<Term*> lhs;
  Vector<Term*> rhs;
  lhs.append(term(a));
  rhs.append(term(b));
  DagNode* single = module->makeUnificationProblemDag(lhs, rhs);
  Symbol* pair = single->symbol();
  EXPECT_STREQ(Token::name(pair->id()), "tuple[internal]");
  EXPECT_EQ(pair->getArity(), 2);
  expectAligned(pair, SymbolType::INTERNAL_TUPLE);

  lhs.contractTo(0);
  rhs.contractTo(0);
  // The first equation is a =? a in the kind of N, so the outer pair is the one made for a =? b.
  // Each side now has three terms, which go into a tuple of their own below the pair.
  for (Symbol* s : {a, t, b})
    {
      lhs.append(term(s));
      rhs.append(term(s));
    }
  DagNode* triple = module->makeUnificationProblemDag(lhs, rhs);
  EXPECT_EQ(triple->symbol(), pair);  // kinds of the first equation
  RawDagArgumentIterator* i = triple->arguments();
  DagNode* left = i->argument();
  // The iterator belongs to the caller, while the argument taken from it stays part of the dag.
  delete i;
  auto [tuple, arity] = topSymbolAndArity(left);
  EXPECT_EQ(arity, 3);
  // Asking directly with the kinds in the order of a, t, b has to find the tuple already made for
  // the left side.
  EXPECT_EQ(module->instantiateTupleSymbol(kinds({"N", "Bool", "N"}), kind("N")), tuple);
  // Counted after the pair and the triple exist, so the problem b =? a below must add nothing.
  int nrSymbols = module->getSymbols().length();
  lhs.contractTo(0);
  rhs.contractTo(0);
  lhs.append(term(b));
  rhs.append(term(a));
  EXPECT_EQ(module->makeUnificationProblemDag(lhs, rhs)->symbol(), pair);
  EXPECT_EQ(module->getSymbols().length(), nrSymbols);  // tuple symbols are reused
}

TEST_F(LateSymbolTest, TrueTerm)
{
  Term* t = module->makeTrueTerm();
  EXPECT_EQ(t->symbol(), module->getSystemTrue());
  t->deepSelfDestruct();
}
