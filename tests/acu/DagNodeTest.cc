// Associative-commutative dag nodes in array and tree form: iteration,
// hashing and order independent of the form, the copies that rewriting
// makes, redex stacking, conversion, and the extension record.
#include "BagFixture.hh"

#include "core/memory/HashConsSet.hh"
#include "core/RedexPosition.hh"
#include "core/subproblems/Subproblem.hh"
#include "core/Substitution.hh"
#include "core/variable/VariableDagNode.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/NatSet.hh"
#include "foundation/Token.hh"

#include <algorithm>

namespace
{
using DagNodeTest = BagFixture;

TEST_F(DagNodeTest, IteratorsDeliverEachCopyInOrder)
{
  ACU_DagNode* array = fresh({{a(), 2}, {b(), 1}});
  EXPECT_EQ(iterate(array), (std::vector<DagNode*>{a(), a(), b()}));
  ACU_TreeDagNode* t = tree({{a(), 1}, {b(), 3}});
  EXPECT_EQ(iterate(t), (std::vector<DagNode*>{a(), b(), b(), b()}));
}

// The same multiset hashes and compares alike in both forms; the order is
// decided by the number of distinct arguments, then, position by position,
// by the multiplicity before the dag.
TEST_F(DagNodeTest, HashAndOrderDoNotDependOnTheForm)
{
  Multiset big;
  for (int i = 0; i < 40; ++i)
    big.emplace_back(gPower(i), 1 + i % 3);
  ACU_DagNode* array = fresh(big);
  array->setArgumentForm(ACU_BaseDagNode::NORMALIZED);
  ACU_TreeDagNode* t = tree(big);
  EXPECT_EQ(array->compareArguments(t), 0);
  EXPECT_EQ(t->compareArguments(array), 0);
  EXPECT_EQ(array->hashValue(), t->hashValue());
  EXPECT_EQ(t->hashValue(), t->hashValue());
  Multiset other = big;
  other[20].second += 1;
  ACU_TreeDagNode* u = tree(other);
  ACU_DagNode* v = fresh(other);
  EXPECT_LT(t->compareArguments(u), 0);
  EXPECT_GT(u->compareArguments(array), 0);
  EXPECT_LT(array->compareArguments(v), 0);
  EXPECT_NE(array->hashValue(), u->hashValue());

  struct Case
  {
    Multiset left;
    Multiset right;
    int sign;
  };
  const Case cases[] = {
    {{{a(), 1}, {b(), 1}}, {{a(), 2}}, 1},
    {{{a(), 1}, {c(), 1}}, {{a(), 2}, {b(), 1}}, -1},
    {{{a(), 1}, {b(), 1}}, {{a(), 1}, {c(), 1}}, -1},
    {{{a(), 2}, {b(), 1}}, {{a(), 2}, {b(), 1}}, 0},
  };
  for (const Case& k : cases)
    {
      int r = fresh(k.left)->compareArguments(tree(k.right));
      EXPECT_EQ((r > 0) - (r < 0), k.sign);
    }
}

TEST_F(DagNodeTest, CopiesForRewritingAtAnArgument)
{
  ACU_DagNode* s = fresh({{a(), 2}, {b(), 1}});
  EXPECT_EQ(argumentsOf(s->copyWithReplacement(0, c())), (Multiset{{a(), 1}, {b(), 1}, {c(), 1}}));
  EXPECT_EQ(argumentsOf(s->copyWithReplacement(1, c())), (Multiset{{a(), 2}, {c(), 1}}));
  // Redex entries count copies: a, a, b are copies 0, 1, 2.
  DagNode* a1 = gPower(1);
  DagNode* a2 = gPower(2);
  DagNode* b1 = gPower(3);
  Vector<RedexPosition> stack;
  stack.append(RedexPosition(s, -1, -1));
  stack.append(RedexPosition(a1, 0, 0));
  stack.append(RedexPosition(a2, 0, 1));
  stack.append(RedexPosition(b1, 0, 2));
  EXPECT_EQ(argumentsOf(s->copyWithRedexReplacements(stack, 1, 3)), (Multiset{{a1, 1}, {a2, 1}, {b1, 1}}));
  Vector<RedexPosition> single;
  single.append(RedexPosition(s, -1, -1));
  single.append(RedexPosition(b1, 0, 2));
  EXPECT_EQ(argumentsOf(s->copyWithRedexReplacements(single, 1, 1)), (Multiset{{a(), 2}, {b1, 1}}));
}

TEST_F(DagNodeTest, RedexStackingCountsCopiesAndSkipsUnstackables)
{
  ACU_TreeDagNode* t = tree({{a(), 1}, {b(), 3}, {c(), 1}});
  b()->setUnstackable();
  Vector<RedexPosition> stack;
  t->stackArguments(stack, 0, true);
  ASSERT_EQ(stack.length(), 2);
  EXPECT_EQ(stack[0].getArgIndex(), 0);
  EXPECT_EQ(stack[1].getArgIndex(), 2);
  // The symbol's positions count copies: a at 0, c at 4.
  Vector<RedexPosition> copies;
  plus->pushRedexPositions(t, copies, 7);
  ASSERT_EQ(copies.length(), 2);
  EXPECT_EQ(copies[0].getArgIndex(), 0);
  EXPECT_EQ(copies[1].getArgIndex(), 4);
  EXPECT_EQ(copies[1].getParentIndex(), 7);
  EXPECT_TRUE(copies[0].isEager());
}

TEST_F(DagNodeTest, TreeToArrayKeepsReducedAndSortOnly)
{
  Multiset pairs;
  for (int i = 0; i < 10; ++i)
    pairs.emplace_back(gPower(i), 1);
  ACU_TreeDagNode* t = tree(pairs);
  DagNode* sharer = t->makeClone();
  plus->computeBaseSort(t);
  int sortIndex = t->getSortIndex();
  t->setReduced();
  t->setGround();
  t->hashValue();
  ASSERT_TRUE(t->isFlagged(DagNode::HASH_VALID));
  ACU_DagNode* d = ACU_BaseDagNode::ensureArrayForm(t);
  EXPECT_EQ(static_cast<DagNode*>(d), static_cast<DagNode*>(t));
  EXPECT_EQ(d->getArgumentForm(), ACU_BaseDagNode::NORMALIZED);
  EXPECT_TRUE(d->isReduced());
  EXPECT_EQ(d->getSortIndex(), sortIndex);
  EXPECT_FALSE(d->isGround());
  EXPECT_FALSE(d->isFlagged(DagNode::HASH_VALID));
  EXPECT_EQ(argumentsOf(d), pairs);
  EXPECT_TRUE(static_cast<ACU_BaseDagNode*>(sharer)->isTree());
  EXPECT_EQ(argumentsOf(sharer), pairs);
}

// A tree that holds a variable (narrowing and variants reduce such sums)
// answers the unification and instantiation questions as its array form
// does, not as if it were ground.
TEST_F(DagNodeTest, ANonGroundTreeAnswersAsItsArrayForm)
{
  Term* x = m.var("X", bag);
  DagNode* variable = new VariableDagNode(static_cast<VariableTerm*>(x)->symbol(), Token::encode("X"), 0);
  x->deepSelfDestruct();
  Multiset pairs = {{a(), 1}, {b(), 2}, {c(), 1}, {variable, 1}};
  for (int i = 1; i < 6; ++i)
    pairs.emplace_back(gPower(i), 1);
  std::sort(pairs.begin(), pairs.end(), [](auto& l, auto& r) { return l.first->compare(r.first) < 0; });

  testing::internal::CaptureStderr();
  EXPECT_EQ(tree(pairs)->computeGroundSubtermSorts(), DagNode::NOT_GROUND);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  NatSet occurs;
  tree(pairs)->insertVariables(occurs);
  EXPECT_TRUE(occurs.contains(0));

  Substitution s(1);
  s.bind(0, d());
  DagNode* fromTree = tree(pairs)->instantiate(s);
  DagNode* fromArray = fresh(pairs)->instantiate(s);
  ASSERT_NE(fromTree, nullptr);
  ASSERT_NE(fromArray, nullptr);
  EXPECT_EQ(AcuModule::text(fromTree), AcuModule::text(fromArray));
  EXPECT_TRUE(fromTree->equal(fromArray));
}

TEST_F(DagNodeTest, TakingDagsOutOfRemainingMultiplicities)
{
  ACU_DagNode* s = fresh({{a(), 5}, {b(), 1}});
  s->setArgumentForm(ACU_BaseDagNode::NORMALIZED);
  Vector<int> remaining(2);
  remaining[0] = 5;
  remaining[1] = 1;
  EXPECT_TRUE(s->subtractArgumentMultiplicities(plus->getIdentityDag(), 3, remaining));
  EXPECT_TRUE(s->subtractArgumentMultiplicities(b(), 1, remaining));
  EXPECT_EQ(remaining[1], 0);
  EXPECT_FALSE(s->subtractArgumentMultiplicities(c(), 1, remaining));
  // [(a, 2)] three times wants 6 of a's 5.
  EXPECT_FALSE(s->subtractArgumentMultiplicities(fresh({{a(), 2}}), 3, remaining));
  EXPECT_EQ(remaining[0], -1);
}

TEST_F(DagNodeTest, MatchedAndUnmatchedPortions)
{
  ACU_DagNode* s = fresh({{a(), 3}, {b(), 1}, {c(), 1}});
  ACU_ExtensionInfo e(s);
  e.setWholeMatched(true);
  EXPECT_EQ(e.buildMatchedPortion(), s);
  e.setWholeMatched(false);
  e.setUnmatched(a());
  EXPECT_EQ(argumentsOf(e.buildMatchedPortion()), (Multiset{{a(), 2}, {b(), 1}, {c(), 1}}));
  e.clearUnmatchedMultiplicities(3);
  e.setUnmatchedMultiplicity(1, 1);
  EXPECT_EQ(e.buildUnmatchedPortion(), b());
  EXPECT_EQ(argumentsOf(e.buildMatchedPortion()), (Multiset{{a(), 3}, {c(), 1}}));
  // A left-over node of the subject's own dags goes by node identity.
  ACU_ExtensionInfo f(s);
  f.setUnmatched(fresh({{a(), 1}, {c(), 1}}));
  EXPECT_EQ(argumentsOf(f.buildMatchedPortion()), (Multiset{{a(), 2}, {b(), 1}}));
  // Copying a vector-form record over a dag-form one leaves the vector.
  f.copy(&e);
  EXPECT_EQ(f.getUnmatched(), nullptr);
  EXPECT_EQ(f.buildUnmatchedPortion(), b());
  // A tree subject goes to array form when only part of it was matched.
  ACU_TreeDagNode* t = tree({{a(), 1}, {b(), 2}});
  ACU_ExtensionInfo g(t);
  g.setUnmatched(b());
  EXPECT_EQ(argumentsOf(g.buildMatchedPortion()), (Multiset{{a(), 1}, {b(), 1}}));
  EXPECT_FALSE(t->isTree());
}

TEST_F(DagNodeTest, MatchingAVariableWithExtension)
{
  ACU_DagNode* s = fresh({{a(), 3}, {b(), 1}});
  s->setArgumentForm(ACU_BaseDagNode::NORMALIZED);
  ACU_ExtensionInfo e(s);
  Substitution solution(1);
  Subproblem* subproblem = nullptr;
  ASSERT_TRUE(s->matchVariableWithExtension(0, bag, solution, subproblem, &e));
  EXPECT_EQ(e.getUpperBound(), 2);
  EXPECT_FALSE(e.isFilledByMatch());
  delete subproblem;
  // Elt has bound 1: a single argument is no part of a sum.
  EXPECT_FALSE(s->matchVariableWithExtension(0, elt, solution, subproblem, &e));
}

TEST_F(DagNodeTest, CanonicalCopies)
{
  HashConsSet hcs;
  ACU_DagNode* s = fresh({{a(), 2}, {b(), 1}});
  s->setArgumentForm(ACU_BaseDagNode::NORMALIZED);
  DagNode* canonical = hcs.canonicalAt(hcs.insertCanonical(s));
  EXPECT_EQ(plus->canonicalCopy(canonical, &hcs), canonical);
  ACU_TreeDagNode* t = tree({{a(), 1}, {b(), 2}});
  DagNode* always = plus->canonicalCopyAlways(t, &hcs);
  EXPECT_FALSE(static_cast<ACU_BaseDagNode*>(always)->isTree());
  EXPECT_EQ(static_cast<ACU_BaseDagNode*>(always)->getArgumentForm(), ACU_BaseDagNode::NORMALIZED);
  EXPECT_EQ(always->compareArguments(t), 0);
}

// The check behind the argument form's checked invariant sees each way an
// array can fall short of the normal form; a tree passes.
TEST_F(DagNodeTest, TheNormalFormCheckSeesEachFault)
{
  DagNode* identity = reduced(zero->createDagNode(Vector<DagNode*>()));
  DagNode* nested = fresh({{a(), 1}, {b(), 1}});
  struct Case
  {
    Multiset pairs;
    bool normal;
    const char* what;
  };
  const Case cases[] = {
    {{{a(), 1}, {b(), 1}}, true, "ascending and distinct"},
    {{{a(), 2}}, true, "one argument twice"},
    {{{b(), 1}, {a(), 1}}, false, "out of order"},
    {{{a(), 1}, {a(), 1}}, false, "one argument in two pairs"},
    {{{a(), 1}}, false, "one argument once"},
    {{{a(), 0}, {b(), 2}}, false, "a multiplicity of 0"},
    {{{identity, 2}}, false, "the identity"},
    {{{nested, 2}}, false, "a nested sum"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(fresh(k.pairs)->argumentsInNormalForm(), k.normal) << k.what;
  EXPECT_TRUE(tree({{a(), 1}, {b(), 3}})->argumentsInNormalForm());
}
}  // namespace
