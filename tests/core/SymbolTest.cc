// Symbols: their order, strategies, hook refusals, sort information and
// the pattern tests used when statements are offered to symbols.
#include <sstream>

#include <gtest/gtest.h>

#include "support/MiniTheory.hh"
#include "core/sorts/ConnectedComponent.hh"
#include "core/variable/VariableSymbol.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Token.hh"

namespace
{
// Checks what symbols report about themselves: order and hash, normalised strategies, refused
// hooks, sorts, constructor status and the patterns they might match. The two show() overloads
// turn vectors and sets into text, so that expected results can be written as strings. Tests that
// need sorts build a BareModule in a fixed order: sorts, then symbols, then declarations. Sort
// indices are asked for only after compileSignature(), while some of the other queries are made on
// declarations not yet compiled.
std::string
show(const Vector<int>& v)
{
  std::ostringstream s;
  for (int i = 0; i < v.length(); ++i)
    s << (i == 0 ? "" : " ") << v[i];
  return s.str();
}

std::string
show(const NatSet& s)
{
  std::ostringstream out;
  out << s;
  return out.str();
}
}  // namespace

TEST(Symbol, OrderIsByArityThenByCreation)
{
  // The creation order f, c, w, v, g differs from the order by arity, so the two criteria can be
  // told apart: arity decides first, and f comes before g only because it was made earlier.
  MiniSymbol binary("f", 2);
  MiniSymbol constant("c", 0);
  MiniSymbol wide("w", 200);
  MiniSymbol wider("v", 300);
  MiniSymbol binary2("g", 2);
  EXPECT_LT(constant.compare(&binary), 0);
  EXPECT_GT(binary.compare(&constant), 0);
  EXPECT_LT(binary.compare(&binary2), 0);
  EXPECT_LT(binary2.compare(&wide), 0);
  EXPECT_LT(wide.compare(&wider), 0);
  EXPECT_GT(wider.compare(&constant), 0);
  EXPECT_EQ(binary.compare(&binary), 0);
  // Below 256 arguments and 2^24 symbols the hash is arity << 24 | serial.
  EXPECT_EQ(binary.getHashValue() >> 24, 2u);
  EXPECT_EQ(wide.getHashValue() >> 24, 200u);
  // The mask drops the arity. f is the first and g the fifth symbol made here, so their serials
  // differ by 4. The arity 300 of wider does not fit the 8 bits above the serial, so for it only
  // the order is checked.
  EXPECT_EQ((binary2.getHashValue() & 0xffffff) - (binary.getHashValue() & 0xffffff), 4u);
}

TEST(Symbol, StrategyNormalisation)
{
  struct Case
  {
    // Arguments count from 1 here and 0 stands for the top of the term, while the eager and
    // evaluated sets count arguments from 0.
    std::vector<int> user;
    int nrArgs;
    bool memo;
    bool standard;
    const char* strategy;
    // The arguments evaluated before the first 0; evaluated holds those evaluated at any point.
    const char* eager;
    const char* evaluated;
    bool unevaluated;
  };
  // In the first row the second of two adjacent zeros and the repeated 2 are dropped, leaving 2 0
  // 1 0. Only argument 2 comes before the first 0, so eager is {1}, and evaluated is {0, 1}.
  // Elsewhere, 3 is out of range for two arguments and dropped, -2 is taken as 2, and a missing
  // final 0 is added. A standard strategy is stored as empty, except with memo, where 1 2 0 is
  // written out.
  Case cases[] = {
    {{2, 0, 1, 0, 0, 2}, 2, false, false, "2 0 1 0", "{1}", "{0, 1}", false},
    {{1, 2, 0}, 2, false, true, "", "{}", "{}", false},
    {{1, 2}, 2, false, true, "", "{}", "{}", false},
    {{1, 2, 0}, 2, true, false, "1 2 0", "{0, 1}", "{0, 1}", false},
    {{}, 2, true, false, "1 2 0", "{0, 1}", "{0, 1}", false},
    {{}, 2, false, true, "", "{}", "{}", false},
    {{3, 1, 0}, 2, false, false, "1 0", "{0}", "{0}", true},
    {{-2, 1}, 2, false, false, "2 1 0", "{0, 1}", "{0, 1}", false},
    {{0}, 1, false, false, "0", "{}", "{}", true},
    {{0, 0, 1}, 1, false, false, "0 1 0", "{}", "{0}", false},
  };
  for (const Case& k : cases)
    {
      MiniSymbol s("f", k.nrArgs);
      Vector<int> user;
      for (int i : k.user)
        user.append(i);
      s.setStrategy(user, k.nrArgs, k.memo);
      // Names the row in a failure message, since all rows go through the same checks.
      std::string label = "case " + show(user) + (k.memo ? " memo" : "");
      EXPECT_EQ(s.standardStrategy(), k.standard) << label;
      EXPECT_EQ(show(s.getStrategy()), k.strategy) << label;
      EXPECT_EQ(show(s.getEager()), k.eager) << label;
      EXPECT_EQ(show(s.getEvaluated()), k.evaluated) << label;
      EXPECT_EQ(s.unevaluatedArguments(), k.unevaluated) << label;
    }
}

TEST(Symbol, HookRefusalsWarnAndDeleteTheTerm)
{
  BareModule m;
  Sort* a = m.sort("A");
  m.closeSorts();
  MiniSymbol* f = m.symbol("f", 1);
  MiniSymbol* g = m.symbol("g", 0);
  BareModule::declare(g, {a});
  // The line number is set because each warning begins with it.
  f->setLineNumber(5);
  Vector<const char*> data;
  data.append("x");
  std::string err = captureStderr([&] {
    EXPECT_FALSE(f->attachIdHook("foo", data));
    EXPECT_FALSE(f->attachOpHook("bar", g));
    // The test keeps no pointer to this term, so the refusal itself has to free it.
    EXPECT_FALSE(f->attachTermHook("baz", new MiniTerm(g)));
  });
  EXPECT_EQ(err,
            "Warning: line 5: failed to attach id-hook foo to f.\n"
            "Warning: line 5: failed to attach op-hook bar g to f.\n"
            "Warning: line 5: failed to attach term-hook baz g to f.\n");
  Vector<const char*> purposes;
  Vector<Vector<const char*>> hookData;
  EXPECT_FALSE(f->listIdHooks(purposes, hookData));
  EXPECT_EQ(purposes.length(), 0);
}

TEST(Symbol, UniqueSortIndexAndSortOfTerms)
{
  BareModule m;
  auto [a, b] = m.sorts<2>("A B", "A < B");
  MiniSymbol* c = m.symbol("c", 0);
  BareModule::declare(c, {a});
  MiniSymbol* f = m.symbol("f", 1);
  BareModule::declare(f, {b, b});
  BareModule::declare(f, {a, a});
  MiniSymbol* g = m.symbol("g", 1);
  BareModule::declare(g, {b, b});
  m.compileSignature();
  EXPECT_EQ(c->getUniqueSortIndex(), a->getIndexInKind());
  // f has two declarations with different ranges, so no single sort index fits and -1 is returned.
  EXPECT_EQ(f->getUniqueSortIndex(), -1);
  EXPECT_EQ(g->getUniqueSortIndex(), b->getIndexInKind());

  // In g(f(c)) the constant has sort A, f takes A to A, and g is declared only from B to B, so the
  // whole term has sort B.
  Term* t = new MiniTerm(g, new MiniTerm(f, new MiniTerm(c)));
  g->fillInSortInfo(t);
  MiniTerm* tt = static_cast<MiniTerm*>(t);
  EXPECT_EQ(tt->getSort(), b);
  EXPECT_EQ(tt->arg(0)->getSort(), a);
  EXPECT_EQ(tt->arg(0)->getComponent(), a->getKind());
  t->deepSelfDestruct();

  MiniDagNode cNode(c);
  MiniDagNode fNode(f, &cNode);
  // computeBaseSort() reads the sort index of the argument, so that must be set first.
  cNode.setSortIndex(a->getIndexInKind());
  f->computeBaseSort(&fNode);
  // Both declarations of f accept an argument of sort A; the result is the lower range, A.
  EXPECT_EQ(fNode.getSortIndex(), a->getIndexInKind());
  EXPECT_EQ(fNode.getSort(), a);
}

TEST(Symbol, ConstructorStatus)
{
  BareModule m;
  Sort* a = m.sort("A");
  m.closeSorts();
  MiniSymbol* ctor = m.symbol("ctor", 0);
  BareModule::declare(ctor, {a}, true);
  MiniSymbol* defined = m.symbol("defined", 0);
  BareModule::declare(defined, {a}, false);
  // It has no declaration at all; compiling still has to accept it, and it is not a constructor.
  MiniSymbol* undeclared = m.symbol("undeclared", 0);
  m.compileSignature();
  MiniDagNode x(ctor);
  MiniDagNode y(defined);
  MiniDagNode z(undeclared);
  EXPECT_TRUE(ctor->isConstructor(&x));
  EXPECT_FALSE(defined->isConstructor(&y));
  EXPECT_FALSE(undeclared->isConstructor(&z));
}

TEST(Symbol, MightMatchSymbolLooksAtVariableKinds)
{
  BareModule m;
  // With no subsort relation, A and B lie in different kinds.
  auto [a, b] = m.sorts<2>("A B");
  MiniSymbol* f = m.symbol("f", 1);
  BareModule::declare(f, {a, a});
  MiniSymbol* g = m.symbol("g", 0);
  BareModule::declare(g, {a});
  VariableSymbol* varA = new VariableSymbol(Token::encode("VA"));
  m.module->insertSymbol(varA);
  BareModule::declare(varA, {a});
  VariableSymbol* varB = new VariableSymbol(Token::encode("VB"));
  m.module->insertSymbol(varB);
  BareModule::declare(varB, {b});
  // Before the declarations are compiled.
  EXPECT_FALSE(f->mightMatchSymbol(varB));
  // A variable of f's range kind can stand for a term with f on top; one of another kind cannot.
  EXPECT_TRUE(f->mightMatchSymbol(varA));
  EXPECT_TRUE(f->mightMatchSymbol(f));
  EXPECT_FALSE(f->mightMatchSymbol(g));
  EXPECT_FALSE(f->mightMatchSymbol(nullptr));

  m.compileSignature();
  VariableTerm* x = new VariableTerm(varA, Token::encode("X"));
  Term* gTerm = new MiniTerm(g);
  EXPECT_TRUE(f->mightMatchPattern(x));
  EXPECT_FALSE(f->mightMatchPattern(gTerm));
  // The term g may now turn into one with f on top, so the answer changes to true.
  gTerm->addCollapseSymbol(f);
  EXPECT_TRUE(f->mightMatchPattern(gTerm));
  x->deepSelfDestruct();
  gTerm->deepSelfDestruct();
}

TEST(Symbol, RangeAndDomainSortQueries)
{
  BareModule m;
  auto [a, b, c] = m.sorts<3>("A B C", "A < B, C < B");
  MiniSymbol* f = m.symbol("f", 1);
  BareModule::declare(f, {a, a});
  BareModule::declare(f, {b, b});
  // The ranges of f are A and B. Both are at or below B, but B is not below A, so "always" holds
  // for B only.
  EXPECT_TRUE(f->rangeSortAlwaysLeq(b));
  EXPECT_FALSE(f->rangeSortAlwaysLeq(a));
  // Neither A nor B is below C, while A is below itself, so "never" holds for C and not for A.
  EXPECT_TRUE(f->rangeSortNeverLeq(c));
  EXPECT_FALSE(f->rangeSortNeverLeq(a));
  EXPECT_TRUE(f->domainSortAlwaysLeq(b, 0));
  EXPECT_FALSE(f->domainSortAlwaysLeq(a, 0));
}
