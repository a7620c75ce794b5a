// The unification context: fresh variables numbered after the problem's
// own, forgotten again on restore; recorded variable dags; marking.
#include <gtest/gtest.h>

#include "UnificationFixture.hh"

// Drives a context through making, binding, restoring and marking variables, and checks bindings
// and recorded variable dags separately, since the two have different lifetimes. Here three
// problem variables take slots 0 to 2, so the fresh ones get 3 and 4. A restore to a snapshot
// taken between them must free slot 4 and its name for reuse.
TEST(UnificationContext, FreshVariablesFollowTheProblemVariablesAndAreReusedAfterARestore)
{
  UnificationSignature sig;
  sig.compileSignature();
  UnificationContext context(&sig.fresh, 3, 1);
  EXPECT_EQ(context.getActiveLength(), 3);
  EXPECT_EQ(context.getNrOriginalVariables(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(context.value(i), nullptr);

  VariableDagNode* first = context.makeFreshVariable(sig.kind);
  // Taken while slot 3 exists but is still unbound, so the later restore must bring back length 4
  // with a null in slot 3.
  Substitution between;
  between.copyFrom(context);
  context.bindVariable(first, sig.node(sig.a));
  VariableDagNode* second = context.makeFreshVariable(sig.kind);
  // Leaves a non-null value in slot 4, which the reused slot must not show later.
  context.bindVariable(second, first);

  EXPECT_EQ(first->getIndex(), 3);
  EXPECT_EQ(second->getIndex(), 4);
  EXPECT_EQ(text(first), "%1:[S]");
  EXPECT_EQ(text(second), "%2:[S]");
  // The fixture looks the symbol up under the kind's error sort, hence the bracketed sort in the
  // printed name.
  EXPECT_EQ(first->symbol(), sig.errorVariable);
  EXPECT_EQ(first->getSortIndex(), Sort::SORT_UNKNOWN);
  EXPECT_EQ(first->getFlags(), 0);
  EXPECT_EQ(context.getFreshVariableSort(1), sig.error);
  EXPECT_EQ(context.getActiveLength(), 5);
  EXPECT_EQ(context.value(4), first);

  context.restoreFrom(between);
  EXPECT_EQ(context.getActiveLength(), 4);
  EXPECT_EQ(context.value(3), nullptr);
  // Records within the active length stay; those beyond it are dropped.
  EXPECT_EQ(context.getVariableDagNode(3), first);
  EXPECT_EQ(context.getVariableDagNode(4), nullptr);
  VariableDagNode* again = context.makeFreshVariable(sig.kind);
  EXPECT_EQ(again->getIndex(), 4);
  EXPECT_EQ(text(again), "%2:[S]");
  EXPECT_EQ(context.value(4), nullptr);
  // Pairs of index and family: the first variable asks for index 0, the second for 1, and the one
  // made after the restore for 1 again.
  std::vector<std::pair<int, int>> expected{{0, 1}, {1, 1}, {1, 1}};
  EXPECT_EQ(sig.fresh.namings, expected);
}

TEST(UnificationContext, BindingRecordsTheVariableDagAndLeavesGapsNull)
{
  UnificationSignature sig;
  sig.compileSignature();
  UnificationContext context(&sig.fresh, 4, 0);
  // Index 2 skips slots 0 and 1, so recording it has to fill the places before it with null.
  VariableDagNode* z = sig.var("Z", 2);
  DagNode* a = sig.node(sig.a);
  context.bindVariable(z, a);
  EXPECT_EQ(context.value(2), a);
  EXPECT_EQ(context.getVariableDagNode(0), nullptr);
  EXPECT_EQ(context.getVariableDagNode(1), nullptr);
  EXPECT_EQ(context.getVariableDagNode(2), z);
  EXPECT_EQ(context.getVariableDagNode(3), nullptr);
  // A plain binding records nothing.
  context.bind(3, a);
  EXPECT_EQ(context.getVariableDagNode(3), nullptr);
}

TEST(UnificationContext, MarksActiveBindingsAndRecordedVariablesOnly)
{
  UnificationSignature sig;
  sig.compileSignature();
  UnificationContext context(&sig.fresh, 2, 0);
  // The nested argument shows whether marking descends below the bound node.
  DagNode* active = sig.node(sig.g, sig.node(sig.a));
  DagNode* inactive = sig.node(sig.b);
  VariableDagNode* fresh = context.makeFreshVariable(sig.kind);
  VariableDagNode* x = sig.var("X", 0);
  context.bindVariable(x, active);
  context.bindVariable(fresh, inactive);
  // The fresh slot goes out of use; its binding stays in the storage.
  Substitution shorter(2);
  shorter.copyFrom(context);
  shorter.setActiveLength(2);
  // Uses copyFrom, not restoreFrom, to shorten the context from 3 slots to 2 while keeping the
  // record of the fresh variable.
  context.copyFrom(shorter);
  ASSERT_EQ(context.getActiveLength(), 2);

  context.markReachableNodes();
  std::vector<DagNode*> nodes{active, static_cast<MiniDagNode*>(active)->arg(0), x, fresh, inactive};
  std::vector<bool> marked;
  for (DagNode* d : nodes)
    {
      marked.push_back(d->isMarked());
      // Marks are cleared before the comparison, so none remain even if it fails.
      d->clearFlags(DagNode::MARKED);
    }
  // The recorded variable dag of the dropped slot is still marked: only
  // restoreFrom forgets records.
  EXPECT_EQ(marked, (std::vector<bool>{true, true, true, true, false}));
}
