// Valued constants: sorts, matching by value, building by value.
#include <gtest/gtest.h>

#include "support/MiniTheory.hh"
#include "core/LhsAutomaton.hh"
#include "core/RhsBuilder.hh"
#include "core/Substitution.hh"
#include "core/TermBag.hh"
#include "core/VariableInfo.hh"

namespace
{
// Checks that integer constants take their sort from their symbol, match by value and symbol, and
// can be built from a compiled term. Each test makes its own Signature, wraps values in IntDagNode
// or IntTerm, and drives the symbol, the automaton or the builder directly. The constructor's
// order matters: the sort is made before closeSorts(), and the symbols are inserted and declared
// before compileSignature().
struct Signature : BareModule
{
  Sort* number;
  IntSymbol* n;
  IntSymbol* m;
  MiniSymbol* f;

  Signature()
  {
    number = sort("Number");
    closeSorts();
    n = new IntSymbol("n");
    module->insertSymbol(n);
    declare(n, {number});
    m = new IntSymbol("m");
    module->insertSymbol(m);
    declare(m, {number});
    f = symbol("f", 1);
    declare(f, {number, number});
    compileSignature();
  }
};
}  // namespace

TEST(NATheory, SortsAndCopies)
{
  Signature sig;
  IntDagNode* d = new IntDagNode(sig.n, 5);
  sig.n->computeBaseSort(d);
  EXPECT_EQ(d->getSort(), sig.number);
  EXPECT_EQ(sig.n->getUniqueSortIndex(), sig.number->getIndexInKind());
  EXPECT_TRUE(sig.n->isStable());
  EXPECT_EQ(sig.n->canonicalCopy(d, nullptr), d);
  DagNode* clone = sig.n->canonicalCopyAlways(d, nullptr);
  EXPECT_NE(clone, d);
  EXPECT_TRUE(clone->equal(d));
  EXPECT_EQ(clone->getSortIndex(), d->getSortIndex());
  EXPECT_EQ(d->copyEagerUnreduced()->compare(d), 0);
  EXPECT_EQ(d->arguments(), nullptr);
  EXPECT_EQ(d->markArguments(), nullptr);
}

TEST(NATheory, MatchingComparesValues)
{
  Signature sig;
  IntTerm* pattern = new IntTerm(sig.n, 5);
  VariableInfo info;
  NatSet bound;
  // Starts out true so that the check below proves compileLhs() itself writes false.
  bool subproblemLikely = true;
  LhsAutomaton* automaton = pattern->compileLhs(false, info, bound, subproblemLikely);
  EXPECT_FALSE(subproblemLikely);
  EXPECT_TRUE(bound.empty());
  Substitution subst(1);
  subst.clear(1);
  struct Case
  {
    DagNode* subject;
    bool matches;
  };
  // The third subject has the right value under another symbol, and the fourth hides the right
  // constant below f; neither may match.
  Case cases[] = {
    {new IntDagNode(sig.n, 5), true},
    {new IntDagNode(sig.n, 6), false},
    {new IntDagNode(sig.m, 5), false},
    {new MiniDagNode(sig.f, new IntDagNode(sig.n, 5)), false},
  };
  for (const Case& k : cases)
    {
      // A non-null dummy, not dereferenced here, shows that match() resets the pointer on failure
      // as well as on success.
      Subproblem* subproblem = reinterpret_cast<Subproblem*>(1);
      EXPECT_EQ(automaton->match(k.subject, subst, subproblem), k.matches);
      EXPECT_EQ(subproblem, nullptr);
      EXPECT_EQ(subst.value(0), nullptr);
    }
  delete automaton;
  pattern->deepSelfDestruct();
}

TEST(NATheory, ConstantsAreBuiltAnewAndInPlace)
{
  Signature sig;
  IntTerm* rhs = new IntTerm(sig.n, 42);
  bool changed;
  rhs->normalize(true, changed);
  VariableInfo info;
  TermBag bag;
  RhsBuilder builder;
  int slot = rhs->compileTopRhs(builder, info, bag);
  EXPECT_GE(slot, VariableInfo::MAX_NR_PROTECTED_VARIABLES);
  // The slot handed out above lies at or beyond MAX_NR_PROTECTED_VARIABLES. Remapping packs it
  // down to 0, so it must come before construct(), whose substitution has just one slot.
  int nrSlots = info.computeIndexRemapping();
  EXPECT_EQ(nrSlots, 1);
  builder.remapIndices(info);
  Substitution subst(1);
  subst.clear(1);
  DagNode* first = builder.construct(subst);
  DagNode* second = builder.construct(subst);
  EXPECT_NE(first, second);
  // Both runs write slot 0, so it holds the later node.
  EXPECT_EQ(subst.value(0), second);
  EXPECT_EQ(static_cast<IntDagNode*>(second)->getValue(), 42);

  DagNode* redex = new MiniDagNode(sig.f, first);
  // The f node is overwritten where it stands: the same pointer afterwards has symbol n and value
  // 42.
  builder.replace(redex, subst);
  EXPECT_EQ(redex->symbol(), sig.n);
  EXPECT_EQ(static_cast<IntDagNode*>(redex)->getValue(), 42);

  // The term and the dag made from it agree.
  DagNode* d = rhs->termToDag(false);
  EXPECT_EQ(rhs->compare(d), 0);
  EXPECT_EQ(static_cast<std::uint32_t>(d->hashValue()), rhs->getHashValue());
  rhs->deepSelfDestruct();
}
