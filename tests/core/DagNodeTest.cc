// Dag nodes: the flags a clone copies, comparison, ground sorts for
// unification, and variable indexing for narrowing.
#include <sstream>

#include <gtest/gtest.h>

#include "support/MiniTheory.hh"
#include "core/unification/NarrowingVariableInfo.hh"
#include "core/variable/VariableDagNode.hh"
#include "core/variable/VariableSymbol.hh"
#include "foundation/Token.hh"

// Builds small dags by hand over OneSortSignature and checks what the nodes do by themselves, with
// no module, equations or rewriting involved. Each test makes its signature before its first node,
// because the nodes are built from the signature's symbols. The checks go from the raw cell and
// its flag byte, through cloning and ordering, to the two recursive walks that unification and
// narrowing rely on. The last test covers the state a node is in while it points to its copy.
TEST(DagNode, CellLayout)
{
  // Size and mask are pinned as plain numbers, so a new field or a changed clone flag shows up
  // here first.
  EXPECT_EQ(sizeof(DagNode), 48u);
  EXPECT_EQ(DagNode::CLONE_FLAGS, 0x1D);
  OneSortSignature sig;
  DagNode* d = new MiniDagNode(sig.a);
  EXPECT_EQ(d->getFlags(), 0);
  EXPECT_EQ(d->getSortIndex(), Sort::SORT_UNKNOWN);
  d->setFlags(DagNode::GROUND | DagNode::UNSTACKABLE);
  // Reads the flag byte straight from the cell: FLAGS_OFFSET has to name the very byte setFlags
  // writes, or code going by the offset would read something else.
  EXPECT_EQ(reinterpret_cast<unsigned char*>(d)[DagMemory::FLAGS_OFFSET], DagNode::GROUND | DagNode::UNSTACKABLE);
}

TEST(DagNode, ClonesCopyExactlyTheRewritingFlagsAndTheSort)
{
  OneSortSignature sig;
  // The second value sets every bit of the byte except CALL_DTOR, so it shows that bits outside
  // 0x1D are dropped as well as that those inside are kept.
  for (int flags : {0x00, 0xFF & ~DagNode::CALL_DTOR, DagNode::REDUCED | DagNode::HASH_VALID,
                    DagNode::MARKED | DagNode::GROUND, DagNode::COPIED | DagNode::UNREWRITABLE})
    {
      DagNode* d = new MiniDagNode(sig.g, new MiniDagNode(sig.a));
      d->setFlags(flags);
      d->setSortIndex(1);
      DagNode* clone = d->makeClone();
      EXPECT_EQ(clone->getFlags(), flags & 0x1D) << flags;
      EXPECT_EQ(clone->getSortIndex(), 1);
      // Two of the values set the mark bit by hand; it is taken off so that d does not stay marked
      // without a collection having run.
      d->clearFlags(DagNode::MARKED);
    }
}

TEST(DagNode, ComparisonAndEquality)
{
  OneSortSignature sig;
  DagNode* a1 = new MiniDagNode(sig.a);
  // A second node for the same constant, so that a result of 0 must come from structure and not
  // from equal addresses.
  DagNode* a2 = new MiniDagNode(sig.a);
  DagNode* b1 = new MiniDagNode(sig.b);
  DagNode* ga = new MiniDagNode(sig.g, a1);
  DagNode* ga2 = new MiniDagNode(sig.g, a2);
  DagNode* gb = new MiniDagNode(sig.g, b1);
  EXPECT_EQ(a1->compare(a1), 0);
  EXPECT_EQ(a1->compare(a2), 0);
  EXPECT_TRUE(ga->equal(ga2));
  EXPECT_FALSE(ga->equal(gb));
  // Different top symbols order as the symbols do: a before b, constants
  // before unary symbols.
  EXPECT_LT(a1->compare(b1), 0);
  EXPECT_GT(b1->compare(a1), 0);
  // The top symbols are equal here, so the arguments decide: a before b gives g(a) before g(b).
  EXPECT_LT(ga->compare(gb), 0);
  EXPECT_LT(b1->compare(ga), 0);
}

TEST(DagNode, GroundSubtermSortsForUnification)
{
  OneSortSignature sig;
  DagNode* ground = new MiniDagNode(sig.f, new MiniDagNode(sig.a), new MiniDagNode(sig.g, new MiniDagNode(sig.b)));
  EXPECT_EQ(ground->computeGroundSubtermSorts(), DagNode::GROUND_SORTS_DONE);
  EXPECT_TRUE(ground->isGround());
  EXPECT_EQ(ground->getSort(), sig.s);

  DagNode* x = new VariableDagNode(sig.var, Token::encode("X"), 0);
  // This is g(f(a, X)), with the variable two levels down, so the failure has to travel up from f
  // through g.
  DagNode* nonGround = new MiniDagNode(sig.g, new MiniDagNode(sig.f, new MiniDagNode(sig.a), x));
  std::string err = captureStderr([&] {
    EXPECT_EQ(nonGround->computeGroundSubtermSorts(), DagNode::UNIFICATION_UNSUPPORTED);
  });
  // The warning names f(a, X:S), the node with the variable directly below it, and not the whole
  // dag g(f(a, X:S)).
  EXPECT_EQ(err, "Warning: Term f(a, X:S) is non-ground and unification for its top symbol is not currently supported.\n");
  EXPECT_FALSE(nonGround->isGround());
}

TEST(DagNode, IndexingVariablesForNarrowing)
{
  OneSortSignature sig;
  // f(X, g(f(Y, X'))) with X' another node of the variable X.
  VariableDagNode* x = new VariableDagNode(sig.var, Token::encode("X"), -1);
  VariableDagNode* y = new VariableDagNode(sig.var, Token::encode("Y"), -1);
  VariableDagNode* x2 = new VariableDagNode(sig.var, Token::encode("X"), -1);
  DagNode* inner = new MiniDagNode(sig.f, y, x2);
  DagNode* ground = new MiniDagNode(sig.g, new MiniDagNode(sig.a));
  DagNode* top = new MiniDagNode(sig.f, x, new MiniDagNode(sig.g, inner));
  NarrowingVariableInfo table;
  // False means that the dag is not ground. Indices start at the given base and follow the first
  // occurrence from left to right: X gets 10, Y gets 11, and X' is found equal to X and gets 10
  // again.
  EXPECT_FALSE(top->indexVariables(table, 10));
  EXPECT_EQ(x->getIndex(), 10);
  EXPECT_EQ(y->getIndex(), 11);
  EXPECT_EQ(x2->getIndex(), 10);
  EXPECT_EQ(table.getNrVariables(), 2);
  // A ground dag returns true and leaves the table alone; the walk also flags the nodes below as
  // ground, as the check on the constant shows.
  EXPECT_TRUE(ground->indexVariables(table, 0));
  EXPECT_TRUE(static_cast<MiniDagNode*>(ground)->arg(0)->isGround());
  NatSet occurs;
  top->insertVariables(occurs);
}

TEST(DagNode, ForwardingPointers)
{
  OneSortSignature sig;
  DagNode* original = new MiniDagNode(sig.a);
  DagNode* copy = new MiniDagNode(sig.a);
  original->setForwardingPointer(copy);
  EXPECT_TRUE(original->isCopied());
  EXPECT_EQ(original->getForwardingPointer(), copy);
  // Ends the copied state; afterwards the node must read as an ordinary a node again, top symbol
  // included.
  original->restoreFromCopy();
  EXPECT_FALSE(original->isCopied());
  EXPECT_EQ(original->symbol(), sig.a);
}
