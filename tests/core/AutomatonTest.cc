// Construction slots, right-hand-side compilation and the theory-free
// automata.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/MiniTheory.hh"
#include "core/BindingLhsAutomaton.hh"
#include "core/CopyRhsAutomaton.hh"
#include "core/RhsBuilder.hh"
#include "core/stackmachine/StackMachineRhsCompiler.hh"
#include "core/Substitution.hh"
#include "core/TermBag.hh"
#include "core/TrivialRhsAutomaton.hh"
#include "core/VariableInfo.hh"
#include "core/variable/VariableSymbol.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Token.hh"

namespace
{
// No stack-machine code: a right-hand side of these symbols cannot be
// recorded.
struct Signature : OneSortSignature
{
  Signature()
  {
    for (MiniSymbol* op : {f, g, h, lazy, a, b})
      op->setStackMachineSupport(false);
  }
};

// A script of construction-index operations: "m" makes the next index,
// "uK" uses index K, "|" ends a condition fragment.
std::string
remapScript(const char* script, int nrVariables)
{
  VariableInfo info;
  // The variables take the lowest slots. With two of them the first slot for a construction index
  // is 2.
  for (int i = 0; i < nrVariables; ++i)
    info.makeProtectedVariable();
  // Holds the indices in the order of their making, so the K of "uK" counts the "m"s from 0.
  Vector<int> indices;
  std::istringstream in(script);
  std::string op;
  while (in >> op)
    {
      if (op == "m")
        indices.append(info.makeConstructionIndex());
      else if (op == "|")
        info.endOfFragment();
      else
        info.useIndex(indices[std::stoi(op.substr(1))]);
    }
  // Slots can be shared only once every use is known, so this comes after the whole script and
  // before any remapIndex.
  int nrSlots = info.computeIndexRemapping();
  std::ostringstream out;
  for (int i : indices)
    out << info.remapIndex(i) << ' ';
  out << "-> " << nrSlots;
  return out.str();
}
}  // namespace

TEST(VariableInfo, ConstructionIndicesShareSlotsWhenTheirLivesDoNotOverlap)
{
  struct Case
  {
    const char* script;
    const char* slots;
  };
  // In "m m u0 m u1 u2" the first two indices take slots 2 and 3. Index 0 has its last use before
  // the third is made, so the third takes slot 2 again, and 4 slots are enough.
  Case cases[] = {
    {"", "-> 2"},
    {"m u0 m u1", "2 2 -> 3"},
    {"m m u0 u1", "2 3 -> 4"},
    {"m m u0 m u1 u2", "2 3 2 -> 4"},
    // An index used in a later fragment than the one that made it keeps a
    // slot of its own, taken before the shared ones.
    {"m | u0 m u1", "2 3 -> 4"},
    {"m m | u0 u1", "2 3 -> 4"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(remapScript(k.script, 2), k.slots) << k.script;
  EXPECT_EQ(VariableInfo::MAX_NR_PROTECTED_VARIABLES, 10000000);
  VariableInfo info;
  // Construction indices start at the limit for protected variables, so the two ranges cannot meet
  // before remapping. A variable's index, such as 7 below, is left alone by remapIndex.
  EXPECT_EQ(info.makeConstructionIndex(), 10000000);
  EXPECT_EQ(info.makeConstructionIndex(), 10000001);
  EXPECT_EQ(info.remapIndex(7), 7);
}

TEST(RhsCompilation, VariableBoundAtAnEagerPositionIsTrivial)
{
  Signature sig;
  // f(X, a) => X
  VariableTerm* x = sig.variable("X");
  Term* lhs = new MiniTerm(sig.f, x, new MiniTerm(sig.a));
  VariableTerm* rhs = sig.variable("X");
  VariableInfo info;
  // Both sides are indexed through one VariableInfo, so the two separate X terms get the same
  // index 0.
  lhs->indexVariables(info);
  rhs->indexVariables(info);
  TermBag bag;
  lhs->findAvailableTerms(bag, true, true);
  RhsBuilder builder;
  // The result is X's own index: nothing has to be built, and one slot is enough.
  EXPECT_EQ(rhs->compileTopRhs(builder, info, bag), 0);
  EXPECT_EQ(info.computeIndexRemapping(), 1);
  // The builder holds unmapped indices until this call, which needs the remapping computed just
  // above and must precede construct.
  builder.remapIndices(info);

  DagNode* binding = new MiniDagNode(sig.a);
  binding->setReduced();
  Substitution subst(1);
  subst.clear(1);
  subst.bind(0, binding);
  // The very node bound to X comes back, not a copy.
  EXPECT_EQ(builder.construct(subst), binding);
  // replace overwrites the redex node itself, so the pointer stays valid while its symbol and
  // reduced flag become those of the binding.
  DagNode* redex = new MiniDagNode(sig.f, binding, binding);
  builder.replace(redex, subst);
  EXPECT_EQ(redex->symbol(), sig.a);
  EXPECT_TRUE(redex->isReduced());
  lhs->deepSelfDestruct();
  rhs->deepSelfDestruct();
}

TEST(RhsCompilation, VariableBoundLazilyIsCopiedOnce)
{
  Signature sig;
  // lazy(X) => X: the binding's unreduced eager parts are copied.
  VariableTerm* x = sig.variable("X");
  Term* lhs = new MiniTerm(sig.lazy, x);
  VariableTerm* rhs = sig.variable("X");
  VariableInfo info;
  lhs->indexVariables(info);
  rhs->indexVariables(info);
  TermBag bag;
  lhs->findAvailableTerms(bag, true, true);
  RhsBuilder builder;
  int slot = rhs->compileTopRhs(builder, info, bag);
  // Here a slot for the copy is needed. It is still an unmapped construction index, hence at or
  // above the limit; after remapping it is slot 1, next to X in slot 0.
  EXPECT_GE(slot, VariableInfo::MAX_NR_PROTECTED_VARIABLES);
  EXPECT_EQ(info.computeIndexRemapping(), 2);
  builder.remapIndices(info);

  // X is bound to f(g(a), g(a)) with g(a) shared and nothing reduced.
  DagNode* aNode = new MiniDagNode(sig.a);
  aNode->setReduced();
  DagNode* shared = new MiniDagNode(sig.g, aNode);
  MiniDagNode* binding = new MiniDagNode(sig.f, shared, shared);
  Substitution subst(2);
  subst.clear(2);
  subst.bind(0, binding);
  MiniDagNode* copy = static_cast<MiniDagNode*>(builder.construct(subst));
  EXPECT_NE(copy, binding);
  EXPECT_EQ(subst.value(1), copy);
  // The unreduced g(a) is copied, but only once, so both arguments of the copy point to the same
  // new node. The reduced a below it is shared with the original.
  EXPECT_NE(copy->arg(0), shared);
  EXPECT_EQ(copy->arg(0), copy->arg(1));
  EXPECT_EQ(static_cast<MiniDagNode*>(copy->arg(0))->arg(0), aNode);
  // The forwarding pointers are gone again.
  for (DagNode* d : {static_cast<DagNode*>(binding), shared})
    {
      EXPECT_FALSE(d->isCopied());
      EXPECT_EQ(d->symbol(), d == shared ? static_cast<Symbol*>(sig.g) : sig.f);
    }
  // A reduced binding is used as it is.
  binding->setReduced();
  EXPECT_EQ(builder.construct(subst), binding);
  lhs->deepSelfDestruct();
  rhs->deepSelfDestruct();
}

TEST(RhsCompilation, EqualSubtermsAreBuiltOnce)
{
  Signature sig;
  // h(X) => f(g(X), g(X))
  Term* lhs = new MiniTerm(sig.h, sig.variable("X"));
  Term* rhs = new MiniTerm(sig.f, new MiniTerm(sig.g, sig.variable("X")), new MiniTerm(sig.g, sig.variable("X")));
  bool changed;
  // normalize may return a different term, so the result has to replace the old pointer.
  lhs = lhs->normalize(true, changed);
  rhs = rhs->normalize(false, changed);
  VariableInfo info;
  lhs->indexVariables(info);
  rhs->indexVariables(info);
  TermBag bag;
  lhs->findAvailableTerms(bag, true, true);
  RhsBuilder builder;
  rhs->compileTopRhs(builder, info, bag);
  int nrSlots = info.computeIndexRemapping();
  // X keeps slot 0 and all that is built fits into slot 1.
  EXPECT_EQ(nrSlots, 2);
  builder.remapIndices(info);

  DagNode* binding = new MiniDagNode(sig.a);
  Substitution subst(nrSlots);
  subst.clear(nrSlots);
  subst.bind(0, binding);
  MiniDagNode* result = static_cast<MiniDagNode*>(builder.construct(subst));
  EXPECT_EQ(result->symbol(), sig.f);
  // Pointer equality shows that the two g(X) terms of the right-hand side led to one node.
  EXPECT_EQ(result->arg(0), result->arg(1));
  EXPECT_EQ(static_cast<MiniDagNode*>(result->arg(0))->arg(0), binding);
  std::ostringstream out;
  out << static_cast<DagNode*>(result);
  EXPECT_EQ(out.str(), "f(g(a), g(a))");

  StackMachineRhsCompiler compiler;
  // Recording fails as a whole because the symbols have no stack-machine support, although
  // construct worked.
  EXPECT_FALSE(builder.recordInfo(compiler));
  lhs->deepSelfDestruct();
  rhs->deepSelfDestruct();
}

TEST(RhsCompilation, BindingLhsAutomatonBindsTheWholeSubject)
{
  Signature sig;
  VariableTerm* x = sig.variable("X");
  VariableInfo info;
  x->indexVariables(info);
  // X itself has index 0, so the subject is to be stored twice, in slots 0 and 3. That is why the
  // substitution below needs size 4.
  x->setSaveIndex(3);
  NatSet bound;
  bool subproblemLikely;
  LhsAutomaton* automaton = x->compileLhsWithBinding(false, info, bound, subproblemLikely);
  EXPECT_NE(dynamic_cast<BindingLhsAutomaton*>(automaton), nullptr);
  DagNode* subject = new MiniDagNode(sig.a);
  // The variable has a sort to check against, so the subject's sort must be known before the
  // match.
  sig.a->computeBaseSort(subject);
  Substitution subst(4);
  subst.clear(4);
  Subproblem* subproblem;
  EXPECT_TRUE(automaton->match(subject, subst, subproblem));
  EXPECT_EQ(subst.value(0), subject);
  EXPECT_EQ(subst.value(3), subject);
  delete automaton;
  x->deepSelfDestruct();
}

TEST(RhsCompilation, TermBagKeepsEagerAndLazyTermsApart)
{
  Signature sig;
  Term* matched = new MiniTerm(sig.g, sig.variable("X"));
  Term* built = new MiniTerm(sig.h, sig.variable("X"));
  // The probes are separate terms equal to the first two, so a hit shows that the lookup compares
  // structure and returns the stored term, not the argument.
  Term* probeMatched = new MiniTerm(sig.g, sig.variable("X"));
  Term* probeBuilt = new MiniTerm(sig.h, sig.variable("X"));
  VariableInfo info;
  for (Term* t : {matched, built, probeMatched, probeBuilt})
    t->indexVariables(info);
  TermBag bag;
  bag.insertMatchedTerm(matched, false);
  bag.insertBuiltTerm(built, true);
  EXPECT_EQ(bag.findTerm(probeMatched, false), matched);
  EXPECT_EQ(bag.findTerm(probeMatched, true), nullptr);
  EXPECT_EQ(bag.findTerm(probeBuilt, true), built);
  EXPECT_EQ(bag.findTerm(probeBuilt, false), nullptr);
  // An equal term may be in the bag under both flags. With true the lookup now finds this one,
  // while the entry made with false is a different term.
  bag.insertMatchedTerm(probeMatched, true);
  EXPECT_EQ(bag.findTerm(matched, true), probeMatched);
  for (Term* t : {matched, built, probeMatched, probeBuilt})
    t->deepSelfDestruct();
}

TEST(RhsCompilation, TrivialAndCopyAutomataRecordForTheStackMachine)
{
  StackMachineRhsCompiler compiler;
  TrivialRhsAutomaton trivial(0);
  // Copies from slot 0 into slot 1, unlike the trivial automaton, which only names slot 0.
  CopyRhsAutomaton copy(0, 1);
  EXPECT_TRUE(trivial.recordInfo(compiler));
  EXPECT_TRUE(copy.recordInfo(compiler));
  RhsBuilder empty;
  EXPECT_TRUE(empty.empty());
  // With no automata there is nothing that could refuse, so an empty builder records successfully.
  EXPECT_TRUE(empty.recordInfo(compiler));
}
