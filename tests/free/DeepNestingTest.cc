// Dags nested 10^6 levels deep in the first, the middle and the last
// argument, and terms nested 10^5 levels deep in the first: collection,
// ordering, hashing, eager copies, sorts, hash-consing, instantiation and
// the term operations, none of which may recurse that deep. Depths are far
// past the point where each traversal leaves recursion, so the walks on
// explicit stacks are the ones checked, against the recursive answers for
// shallow dags where the two could differ.
#include <gtest/gtest.h>

#include "core/memory/DagMemory.hh"
#include "core/memory/DagRoot.hh"
#include "core/memory/HashConsSet.hh"
#include "core/unification/NarrowingVariableInfo.hh"
#include "core/RewritingContext.hh"
#include "core/Substitution.hh"
#include "core/TermSet.hh"
#include "core/variable/VariableDagNode.hh"
#include "core/VariableInfo.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Token.hh"
#include "theories/free/FreeTerm.hh"
#include "support/TestModule.hh"

namespace
{
constexpr int DAG_DEPTH = 1000000;
constexpr int TERM_DEPTH = 100000;

enum Shape
{
  FIRST,
  MIDDLE,
  LAST
};

const char* const shapeNames[] = {"first", "middle", "last"};
constexpr Shape shapes[] = {FIRST, MIDDLE, LAST};

// Sorts Zero < Nat; f and t are overloaded so that the sort of every node
// on the spine of a deep dag depends on the node at its bottom.
class DeepNesting : public ::testing::Test
{
protected:
  void
  SetUp() override
  {
    zero = m.sort("Zero");
    nat = m.sort("Nat");
    m.subsort(zero, nat);
    a = m.op("a", {}, zero);
    b = m.op("b", {}, nat);
    f = m.op("f", {zero, zero}, zero);
    t = m.op("t", {zero, zero, zero}, zero);
    f->addOpDeclaration(declaration({nat, nat, nat}), true);
    t->addOpDeclaration(declaration({nat, nat, nat, nat}), true);
    x = m.var("X", nat);
    m.close();
    variableSymbol = x->symbol();
  }

  void TearDown() override { x->deepSelfDestruct(); }

  static Vector<Sort*>
  declaration(std::initializer_list<Sort*> sorts)
  {
    Vector<Sort*> v;
    for (Sort* s : sorts)
      v.append(s);
    return v;
  }

  // A dag `depth` levels deep on the spine of the shape, with `bottom` at
  // the foot and one shared `filler` in every other argument.
  DagNode*
  deep(Shape shape, DagNode* bottom, DagNode* filler, int depth = DAG_DEPTH)
  {
    DagNode* d = bottom;
    for (int i = 0; i < depth; ++i)
      {
        switch (shape)
          {
          case FIRST:
            d = TestModule::node(f, {d, filler});
            break;
          case MIDDLE:
            d = TestModule::node(t, {filler, d, filler});
            break;
          case LAST:
            d = TestModule::node(f, {filler, d});
            break;
          }
      }
    return d;
  }

  // The next node down the spine, null below the bottom.
  DagNode*
  below(Shape shape, DagNode* d)
  {
    if (d->symbol() != f && d->symbol() != t)
      return nullptr;
    FreeDagNode* n = static_cast<FreeDagNode*>(d);
    return n->getArgument(shape == FIRST ? 0 : 1);
  }

  // Walks the spine checking every node's symbol and filler; answers the
  // depth and leaves the bottom in `bottom`.
  int
  spineDepth(Shape shape, DagNode* d, DagNode* filler, DagNode*& bottom)
  {
    Symbol* expected = shape == MIDDLE ? t : f;
    int depth = 0;
    for (DagNode* next; (next = below(shape, d)) != nullptr; d = next)
      {
        FreeDagNode* n = static_cast<FreeDagNode*>(d);
        if (n->symbol() != expected || n->getArgument(shape == FIRST ? 1 : 0) != filler)
          return -1;
        ++depth;
      }
    bottom = d;
    return depth;
  }

  DagNode* A() { return TestModule::node(a); }
  DagNode* B() { return TestModule::node(b); }
  DagNode* variable(int index) { return new VariableDagNode(variableSymbol, Token::encode("X"), index); }

  TestModule m;
  Sort* zero;
  Sort* nat;
  FreeSymbol* a;
  FreeSymbol* b;
  FreeSymbol* f;
  FreeSymbol* t;
  Term* x;
  Symbol* variableSymbol;
};

// Marking reaches every node whichever argument the depth is in: after a
// collection, enough cells are handed out to reuse every unreached one,
// and the dag is still whole.
TEST_F(DeepNesting, CollectionKeepsEveryLevel)
{
  for (Shape shape : shapes)
    {
      DagMemory::collectGarbage();
      DagNode* filler = A();
      DagRoot root(deep(shape, B(), filler));
      DagMemory::collectGarbage();
      EXPECT_GE(DagMemory::getNrNodesInUse(), DAG_DEPTH + 2) << shapeNames[shape];
      for (int i = 0; i < 2 * DAG_DEPTH; ++i)
        TestModule::node(f, {filler, filler});
      DagNode* bottom = nullptr;
      EXPECT_EQ(spineDepth(shape, root.getNode(), filler, bottom), DAG_DEPTH) << shapeNames[shape];
      EXPECT_EQ(bottom->symbol(), b) << shapeNames[shape];
    }
}

// Equal dags compare equal and hash alike; dags that differ only at the
// bottom are ordered as shallow ones differing there are, and hash apart.
// A hash computed from the middle first, then from the top, is the hash
// computed from the top at once.
TEST_F(DeepNesting, OrderAndHashDoNotDependOnDepth)
{
  for (Shape shape : shapes)
    {
      DagMemory::collectGarbage();
      DagNode* filler = A();
      DagNode* one = deep(shape, A(), filler);
      DagNode* two = deep(shape, A(), filler);
      DagNode* other = deep(shape, B(), filler);
      int shallowOrder = deep(shape, A(), filler, 3)->compare(deep(shape, B(), filler, 3));
      ASSERT_NE(shallowOrder, 0);
      EXPECT_EQ(one->compare(two), 0) << shapeNames[shape];
      EXPECT_TRUE(one->equal(two)) << shapeNames[shape];
      EXPECT_EQ(one->compare(other) < 0, shallowOrder < 0) << shapeNames[shape];
      EXPECT_EQ(other->compare(one) < 0, shallowOrder > 0) << shapeNames[shape];

      DagNode* middle = two;
      for (int i = 0; i < DAG_DEPTH / 2; ++i)
        middle = below(shape, middle);
      middle->hashValue();
      std::uint64_t h = one->hashValue();
      EXPECT_EQ(two->hashValue(), h) << shapeNames[shape];
      EXPECT_NE(other->hashValue(), h) << shapeNames[shape];
    }
}

// The copy that user strategies and eager right-hand-side variables make
// of an unreduced dag: equal to it, sharing no node of its spine, and with
// every forwarding pointer gone from the original afterwards.
TEST_F(DeepNesting, EagerCopiesOfUnreducedDags)
{
  for (Shape shape : shapes)
    {
      DagMemory::collectGarbage();
      DagNode* filler = A();
      DagNode* original = deep(shape, B(), filler);
      DagNode* copy = original->copyEagerUnreduced();
      original->setForwardingPointer(copy);
      original->restoreFromCopy();
      original->clearCopyPointers();
      EXPECT_TRUE(copy->equal(original)) << shapeNames[shape];
      DagNode* copiedFiller = static_cast<FreeDagNode*>(copy)->getArgument(shape == FIRST ? 1 : 0);
      EXPECT_NE(copiedFiller, filler);
      bool disjoint = true;
      bool flagsClear = true;
      DagNode* c = copy;
      for (DagNode* o = original; o != nullptr; o = below(shape, o), c = below(shape, c))
        {
          disjoint = disjoint && c != o;
          flagsClear = flagsClear && !o->isCopied();
        }
      EXPECT_TRUE(disjoint) << shapeNames[shape];
      EXPECT_TRUE(flagsClear && !filler->isCopied()) << shapeNames[shape];
      DagNode* bottom = nullptr;
      EXPECT_EQ(spineDepth(shape, original, filler, bottom), DAG_DEPTH);
      EXPECT_EQ(spineDepth(shape, copy, copiedFiller, bottom), DAG_DEPTH);
    }
}

// Sorts of unreduced dags, as strategies compute them for lazy arguments,
// and hash-consing, as memo tables do: both flow from the bottom.
TEST_F(DeepNesting, SortsAndHashConsingFlowFromTheBottom)
{
  for (Shape shape : shapes)
    {
      for (FreeSymbol* foot : {a, b})
        {
          DagMemory::collectGarbage();
          DagNode* filler = A();
          DagRoot root(deep(shape, TestModule::node(foot), filler));
          DagNode* d = root.getNode();
          RewritingContext context(d);
          d->symbol()->normalizeAndComputeSort(d, context);
          Sort* expected = foot == a ? zero : nat;
          EXPECT_EQ(d->getSort(), expected) << shapeNames[shape];
          EXPECT_EQ(below(shape, d)->getSort(), expected) << shapeNames[shape];

          // A node of arity three has no room to keep its hash, so each
          // lookup on a spine of them hashes everything below: there the
          // set gets a shallower dag, still far past the recursion bound.
          int depth = shape == MIDDLE ? 5000 : DAG_DEPTH;
          if (shape == MIDDLE)
            {
              root.setNode(deep(shape, TestModule::node(foot), filler, depth));
              d = root.getNode();
              d->symbol()->normalizeAndComputeSort(d, context);
            }
          HashConsSet set;
          int index = set.insertCanonical(d);
          // The spine, the filler and (when it differs) the bottom.
          EXPECT_EQ(set.size(), depth + (foot == a ? 1 : 2)) << shapeNames[shape];
          EXPECT_EQ(set.insertCanonical(deep(shape, TestModule::node(foot), A(), depth)), index) << shapeNames[shape];
          EXPECT_EQ(set.insertFreshCopy(d), index);
          EXPECT_TRUE(set.canonicalAt(index)->equal(d));
        }
    }
}

// A variable at the bottom: ground sorts stop at it, it is collected and
// indexed, and instantiation replaces it, with eager copies or without.
TEST_F(DeepNesting, UnificationWalksReachTheBottom)
{
  for (Shape shape : shapes)
    {
      DagMemory::collectGarbage();
      DagNode* filler = A();
      DagNode* open = deep(shape, variable(0), filler);
      EXPECT_EQ(open->computeGroundSubtermSorts(), DagNode::NOT_GROUND) << shapeNames[shape];
      EXPECT_TRUE(filler->isGround());
      EXPECT_FALSE(open->isGround());
      NatSet occurs;
      open->insertVariables(occurs);
      EXPECT_TRUE(occurs.contains(0) && occurs.size() == 1) << shapeNames[shape];
      // Indexing moves the variable to slot 5, where the instances look.
      NarrowingVariableInfo indices;
      EXPECT_FALSE(open->indexVariables(indices, 5)) << shapeNames[shape];
      EXPECT_EQ(indices.getNrVariables(), 1);

      DagNode* closed = deep(shape, B(), filler);
      EXPECT_EQ(closed->computeGroundSubtermSorts(), DagNode::GROUND_SORTS_DONE) << shapeNames[shape];
      EXPECT_TRUE(closed->isGround());
      EXPECT_EQ(closed->getSort(), nat);

      // Instances are ground only when what is put in is known to be.
      DagNode* value = B();
      value->computeGroundSubtermSorts();
      Substitution substitution(6);
      substitution.bind(5, value);
      Vector<DagNode*> eagerCopies(6);
      eagerCopies[5] = value;
      for (bool eager : {false, true})
        {
          DagNode* instance =
            eager ? open->instantiateWithEagerCopies(substitution, eagerCopies) : open->instantiate(substitution);
          ASSERT_NE(instance, nullptr);
          EXPECT_TRUE(instance->equal(closed)) << shapeNames[shape] << eager;
          EXPECT_TRUE(instance->isGround());
          EXPECT_EQ(instance->getSort(), nat);
        }
    }
}

// Terms nested in their first argument: normal form and order, a dag in
// which the two equal halves are one node, comparison with that dag, size,
// variables, sorts, and destruction.
TEST_F(DeepNesting, DeepTerms)
{
  auto deepTerm = [&](Term* bottom) {
    for (int i = 0; i < TERM_DEPTH; ++i)
      bottom = m.app(f, {bottom, m.app(a)});
    return bottom;
  };
  bool changed;
  Term* one = deepTerm(m.var("X", nat))->normalize(true, changed);
  Term* two = deepTerm(m.var("X", nat))->normalize(true, changed);
  Term* other = deepTerm(m.app(b))->normalize(true, changed);
  EXPECT_EQ(one->getHashValue(), two->getHashValue());
  EXPECT_EQ(one->compare(two), 0);
  EXPECT_NE(one->compare(other), 0);
  EXPECT_EQ(one->compare(other) < 0, other->compare(one) > 0);

  Term* both = m.app(f, {one, two})->normalize(true, changed);
  both->symbol()->fillInSortInfo(both);
  EXPECT_EQ(both->getSort(), nat);
  DagNode* d = both->termToDag(false);
  FreeDagNode* top = static_cast<FreeDagNode*>(d);
  EXPECT_EQ(top->getArgument(0), top->getArgument(1));
  EXPECT_EQ(one->compare(top->getArgument(0)), 0);
  EXPECT_NE(other->compare(top->getArgument(0)), 0);
  EXPECT_EQ(both->computeSize(), 4 * TERM_DEPTH + 3);

  VariableInfo variables;
  both->indexVariables(variables);
  EXPECT_EQ(both->occursBelow().size(), 1);
  both->deepSelfDestruct();
  other->deepSelfDestruct();
}
}  // namespace
