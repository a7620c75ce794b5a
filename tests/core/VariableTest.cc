// Variables: hashing in both forms, matching, binding chains, subsumption.
#include <sstream>

#include <gtest/gtest.h>

#include "support/MiniTheory.hh"
#include "core/sorts/ConnectedComponent.hh"
#include "core/LhsAutomaton.hh"
#include "core/Substitution.hh"
#include "core/TermBag.hh"
#include "core/variable/VariableDagNode.hh"
#include "core/VariableInfo.hh"
#include "core/variable/VariableSymbol.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Token.hh"

namespace
{
// Sorts A < B; c : A, d : B, f : B -> B; variables of A and of B.
struct Signature : BareModule
{
  // B is the larger sort, so a variable of B can take both c and d, while one of A can take c but
  // not d. The sort cases below rest on this.
  Sort* a;
  Sort* b;
  MiniSymbol* c;
  MiniSymbol* d;
  MiniSymbol* f;
  VariableSymbol* varA;
  VariableSymbol* varB;

  // The order matters: sorts and the subsort come before closeSorts(), operators and variable
  // symbols after it, and compileSignature() once everything is declared.
  Signature()
  {
    a = sort("A");
    b = sort("B");
    subsort(a, b);
    closeSorts();
    c = symbol("c", 0);
    d = symbol("d", 0);
    f = symbol("f", 1);
    declare(c, {a});
    declare(d, {b});
    declare(f, {b, b});
    varA = variableSymbol("A-var", a);
    varB = variableSymbol("B-var", b);
    compileSignature();
  }

  VariableSymbol*
  variableSymbol(const char* name, Sort* sort)
  {
    VariableSymbol* v = new VariableSymbol(Token::encode(name));
    module->insertSymbol(v);
    declare(v, {sort});
    return v;
  }

  // Each call makes a new node with its sort computed, so two calls for the same symbol give equal
  // dags at different addresses. Tests use this to tell equality from identity.
  DagNode*
  constant(MiniSymbol* s)
  {
    DagNode* n = new MiniDagNode(s);
    s->computeBaseSort(n);
    return n;
  }
};
}  // namespace

TEST(Variable, TermAndDagHashesAgree)
{
  Signature sig;
  for (VariableSymbol* v : {sig.varA, sig.varB})
    {
      for (const char* name : {"X", "Y", "aVeryLongVariableName", "Z'"})
        {
          VariableTerm* t = new VariableTerm(v, Token::encode(name));
          bool changed;
          EXPECT_EQ(t->normalize(true, changed), t);
          EXPECT_FALSE(changed);
          VariableDagNode* n = static_cast<VariableDagNode*>(t->dagify());
          // The dag hash is cut to its low 32 bits, the part that must agree with the term's hash.
          EXPECT_EQ(static_cast<std::uint32_t>(n->hashValue()), t->getHashValue()) << name;
          std::uint32_t k = v->getHashValue();
          // The arithmetic is unsigned and wraps. With k = 65536 and a name code of 5, k * k wraps
          // to 0, k >> 16 is 1, and the hash is 1 ^ 5 = 4.
          EXPECT_EQ(t->getHashValue(), (k * k) ^ (k >> 16) ^ static_cast<std::uint32_t>(Token::encode(name)));
          t->deepSelfDestruct();
        }
    }
  // A large key and a negative name still agree in the low 32 bits.
  EXPECT_EQ(static_cast<std::uint32_t>(VariableDagNode::variableHash(0xfedcba98u, -5)),
            VariableTerm::variableHash(0xfedcba98u, -5));
}

// x1 and x2 are separate terms for one variable and share index 0; xb has the same name under
// another symbol and gets index 1.
TEST(Variable, IndexingIdentifiesVariablesBySymbolAndName)
{
  Signature sig;
  VariableInfo variables;
  VariableTerm* x1 = new VariableTerm(sig.varA, Token::encode("X"));
  VariableTerm* x2 = new VariableTerm(sig.varA, Token::encode("X"));
  VariableTerm* xb = new VariableTerm(sig.varB, Token::encode("X"));
  EXPECT_EQ(variables.variable2Index(x1), 0);
  EXPECT_EQ(variables.variable2Index(x2), 0);
  EXPECT_EQ(variables.variable2Index(xb), 1);
  EXPECT_EQ(variables.getNrProtectedVariables(), 2);
  // Comparing arguments looks at the name alone, so the two X terms tie; the full comparison also
  // takes in the symbol.
  EXPECT_EQ(x1->compareArguments(xb), 0);
  EXPECT_NE(x1->compare(xb), 0);
  for (VariableTerm* t : {x1, x2, xb})
    t->deepSelfDestruct();
}

TEST(Variable, MatchingBindsChecksAndCopies)
{
  Signature sig;
  DagNode* c1 = sig.constant(sig.c);
  DagNode* c2 = sig.constant(sig.c);
  DagNode* d = sig.constant(sig.d);
  Substitution s(3);
  s.clear(3);
  // A non-null start value shows that a successful match sets the pointer to null. It is compared
  // but not dereferenced, and only the first case begins with it.
  Subproblem* sp = reinterpret_cast<Subproblem*>(1);

  struct Case
  {
    const char* what;
    DagNode* subject;
    int index;
    Sort* sort;
    bool copy;
    bool matches;
  };
  // The cases share one substitution and must run in this order: the first binds slot 0 to c1, and
  // the next two test against that binding.
  Case cases[] = {
    {"unbound, sort fits", c1, 0, sig.a, false, true},
    {"bound to an equal dag", c2, 0, sig.a, false, true},
    {"bound to a different dag", d, 0, sig.b, false, false},
    {"sort too large", d, 1, sig.a, false, false},
    {"copied at the top", d, 2, sig.b, true, true},
  };
  for (const Case& k : cases)
    {
      EXPECT_EQ(k.subject->matchVariable(k.index, k.sort, k.copy, s, sp, nullptr), k.matches) << k.what;
      EXPECT_EQ(sp, nullptr) << k.what;
    }
  // Matching the equal c2 did not replace the first binding, nor did the failed match with d. The
  // sort failure likewise left slot 1 unbound.
  EXPECT_EQ(s.value(0), c1);
  EXPECT_EQ(s.value(1), nullptr);
  ASSERT_NE(s.value(2), nullptr);
  // With copy set, the slot holds an equal dag at a new address, not the subject itself.
  EXPECT_NE(s.value(2), d);
  EXPECT_TRUE(s.value(2)->equal(d));

  // The same through the compiled automaton of a variable term.
  VariableTerm* x = new VariableTerm(sig.varA, Token::encode("X"));
  VariableInfo variables;
  x->indexVariables(variables);
  NatSet bound;
  bool subproblemLikely = true;
  // Compiling records the variable as bound and clears subproblemLikely, which starts as true so
  // that the change shows.
  LhsAutomaton* automaton = x->compileLhs(false, variables, bound, subproblemLikely);
  EXPECT_FALSE(subproblemLikely);
  EXPECT_TRUE(bound.contains(0));
  Substitution s2(1);
  s2.clear(1);
  // d has sort B, too large for X, and the failure must leave slot 0 free for the c2 match that
  // follows.
  EXPECT_FALSE(automaton->match(d, s2, sp));
  EXPECT_TRUE(automaton->match(c2, s2, sp));
  EXPECT_EQ(s2.value(0), c2);
  delete automaton;
  x->deepSelfDestruct();
}

// Slots 0, 1 and 2 come to hold Y, Z and f(c), so the chain runs X, Y, Z and then leaves the
// variables.
TEST(Variable, BindingChainsEndAtTheLastVariable)
{
  Signature sig;
  VariableDagNode* x = new VariableDagNode(sig.varB, Token::encode("X"), 0);
  VariableDagNode* y = new VariableDagNode(sig.varB, Token::encode("Y"), 1);
  VariableDagNode* z = new VariableDagNode(sig.varB, Token::encode("Z"), 2);
  DagNode* fc = new MiniDagNode(sig.f, sig.constant(sig.c));
  Substitution s(3);
  s.clear(3);
  EXPECT_EQ(x->followBindingChain(s), x);
  s.bind(0, y);
  s.bind(1, z);
  EXPECT_EQ(x->followBindingChain(s), z);
  s.bind(2, fc);
  // Z is now bound, but to a dag that is not a variable, so Z remains the end of the chain.
  EXPECT_EQ(x->followBindingChain(s), z);
  // Instantiation takes a single step, giving X's own binding and not the end of the chain.
  EXPECT_EQ(x->instantiate(s), y);
  NatSet occurs;
  x->insertVariables(occurs);
  EXPECT_TRUE(occurs.contains(0));
  EXPECT_EQ(x->computeGroundSubtermSorts(), DagNode::NOT_GROUND);
}

TEST(VariableDeathTest, VariableBoundToItselfAborts)
{
  // The threadsafe style runs the death test in a freshly started process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Signature sig;
  VariableDagNode* x = new VariableDagNode(sig.varB, Token::encode("X"), 0);
  VariableDagNode* y = new VariableDagNode(sig.varB, Token::encode("Y"), 1);
  Substitution s(2);
  s.clear(2);
  s.bind(0, y);
  // From X the chain reaches Y, whose slot holds Y itself; following it would never end, hence the
  // abort.
  s.bind(1, y);
  EXPECT_DEATH(x->followBindingChain(s), "variable Y:B is bound to itself in a chain starting at X:B");
}

TEST(Variable, SubsumptionAndPartialComparison)
{
  Signature sig;
  VariableTerm* x = new VariableTerm(sig.varA, Token::encode("X"));
  VariableTerm* y = new VariableTerm(sig.varB, Token::encode("Y"));
  Term* c = new MiniTerm(sig.c);
  Term* d = new MiniTerm(sig.d);
  // Subsumption weighs sorts, so c, d and y get theirs first. Against X of sort A, c fits, while d
  // and y have the larger sort B.
  sig.c->fillInSortInfo(c);
  sig.d->fillInSortInfo(d);
  sig.varB->fillInSortInfo(y);
  VariableInfo variables;
  x->indexVariables(variables);
  y->indexVariables(variables);
  EXPECT_TRUE(x->subsumes(c, false));
  EXPECT_FALSE(x->subsumes(d, false));
  EXPECT_TRUE(x->subsumes(x, true));
  EXPECT_FALSE(x->subsumes(y, false));
  // A variable that also occurs in the rest of the pattern subsumes nothing.
  x->occursInContext().insert(x->getIndex());
  EXPECT_FALSE(x->subsumes(c, false));

  DagNode* c1 = sig.constant(sig.c);
  DagNode* c2 = sig.constant(sig.c);
  DagNode* dd = sig.constant(sig.d);
  Substitution s(2);
  s.clear(2);
  // An unbound variable leaves the comparison undecided, reported as -1. Once bound, the result is
  // 0 for any equal dag, even at another address.
  EXPECT_EQ(x->partialCompareUnstable(s, c1), -1);
  s.bind(0, c1);
  EXPECT_EQ(x->partialCompareUnstable(s, c1), 0);
  EXPECT_EQ(x->partialCompareUnstable(s, c2), 0);
  // The order of c and d is taken from compare() instead of being assumed: -2 stands for a bound
  // value below the subject, 1 for one above.
  int expected = c1->compare(dd) < 0 ? -2 : 1;
  EXPECT_EQ(x->partialCompareUnstable(s, dd), expected);
  for (Term* t : {static_cast<Term*>(x), static_cast<Term*>(y), c, d})
    t->deepSelfDestruct();
}

TEST(Variable, DagFormsAndConversions)
{
  Signature sig;
  VariableDagNode* x = new VariableDagNode(sig.varA, Token::encode("X"), 3);
  x->setFlags(DagNode::REDUCED | DagNode::HASH_VALID | DagNode::UNSTACKABLE);
  x->setSortIndex(sig.a->getIndexInKind());
  VariableDagNode* clone = static_cast<VariableDagNode*>(x->makeClone());
  // The clone keeps the reduced and unstackable flags with the sort and index, but drops
  // HASH_VALID.
  EXPECT_EQ(clone->getFlags(), DagNode::REDUCED | DagNode::UNSTACKABLE);
  EXPECT_EQ(clone->getSortIndex(), sig.a->getIndexInKind());
  EXPECT_EQ(clone->getIndex(), 3);
  EXPECT_EQ(x->compare(clone), 0);
  VariableDagNode* fresh = static_cast<VariableDagNode*>(x->copyEagerUnreduced());
  // Unlike the clone, this copy starts with no flags and an unknown sort, which computeBaseSort()
  // fills in at the end.
  EXPECT_EQ(fresh->getFlags(), 0);
  EXPECT_EQ(fresh->getSortIndex(), Sort::SORT_UNKNOWN);
  Term* t = sig.varA->dagToTerm(x);
  std::ostringstream out;
  out << t << ' ' << static_cast<DagNode*>(x);
  EXPECT_EQ(out.str(), "X:A X:A");
  t->deepSelfDestruct();
  // The canonical copy of a variable is the same node, not a new one.
  EXPECT_EQ(sig.varA->canonicalCopy(x, nullptr), x);
  sig.varA->computeBaseSort(fresh);
  EXPECT_EQ(fresh->getSort(), sig.a);
}
