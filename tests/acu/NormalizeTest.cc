// Normalisation of associative-commutative nodes: the two-pair fast paths,
// flattening, sorting by runs, the identity, collapse, the thresholds of
// the tree form, and the same results with the tree form on and off.
#include "BagFixture.hh"
#include "TreeChecker.hh"

#include <random>

#include "core/RewritingContext.hh"

namespace
{
using NormalizeTest = BagFixture;

// What a node normalises to: its pairs, or what it collapsed into.
struct Outcome
{
  bool collapsed;
  BagFixture::Multiset pairs;
  DagNode* collapsedTo;
};

TEST_F(NormalizeTest, TwoPairCasesAndTheIdentity)
{
  DagNode* e = reduced(zero->createDagNode(Vector<DagNode*>()));
  struct Case
  {
    Multiset input;
    Outcome expected;
  };
  ACU_DagNode* s = fresh({{a(), 1}, {b(), 3}});
  s->normalizeArguments();
  reduced(s);
  const Case cases[] = {
    {{{a(), 1}, {a(), 1}}, {false, {{a(), 2}}, nullptr}},
    {{{b(), 1}, {a(), 1}}, {false, {{a(), 1}, {b(), 1}}, nullptr}},
    {{{e, 1}, {a(), 1}}, {true, {}, a()}},
    {{{e, 1}, {a(), 2}}, {false, {{a(), 2}}, nullptr}},
    {{{a(), 3}, {e, 1}}, {false, {{a(), 3}}, nullptr}},
    {{{e, 1}, {e, 1}}, {true, {}, e}},
    {{{s, 1}, {e, 1}}, {true, {}, s}},
    {{{s, 2}, {e, 1}}, {false, {{a(), 2}, {b(), 6}}, nullptr}},
    {{{c(), 1}, {s, 2}}, {false, {{a(), 2}, {b(), 6}, {c(), 1}}, nullptr}},
    {{{c(), 1}, {b(), 1}, {a(), 1}}, {false, {{a(), 1}, {b(), 1}, {c(), 1}}, nullptr}},
    {{{c(), 1}, {a(), 1}, {e, 2}, {c(), 1}, {b(), 1}, {a(), 4}}, {false, {{a(), 5}, {b(), 1}, {c(), 2}}, nullptr}},
    {{{a(), 1}, {e, 1}, {e, 1}}, {true, {}, a()}},
  };
  for (const Case& k : cases)
    {
      ACU_DagNode* n = fresh(k.input);
      // A node that collapsed is a node of its argument's class.
      DagNode* cell = n;
      bool collapsed = n->normalizeArguments();
      EXPECT_EQ(collapsed, k.expected.collapsed);
      if (collapsed)
        {
          EXPECT_EQ(cell->symbol(), k.expected.collapsedTo->symbol());
          EXPECT_TRUE(cell->equal(k.expected.collapsedTo));
        }
      else
        EXPECT_EQ(argumentsOf(n), k.expected.pairs);
    }
  // The nested argument is never changed.
  EXPECT_EQ(argumentsOf(s), (Multiset{{a(), 1}, {b(), 3}}));
}

// Inserting into an array of 8 or more pairs, or into a tree, gives a tree
// that shares all but one search path with the nested argument; two trees
// merge into a tree from 16 pairs on.
TEST_F(NormalizeTest, TreeFormThresholds)
{
  auto nested = [this](int first, int n) {
    Multiset pairs;
    for (int i = first; i < first + n; ++i)
      pairs.emplace_back(gPower(i), 1);
    ACU_DagNode* s = fresh(pairs);
    s->normalizeArguments();
    return reduced(s);
  };
  DagNode* seven = nested(0, 7);
  ACU_DagNode* n = fresh({{seven, 1}, {b(), 1}});
  n->normalizeArguments();
  EXPECT_FALSE(n->isTree());
  EXPECT_EQ(n->distinctArgumentCount(), 8);
  DagNode* eight = nested(0, 8);
  n = fresh({{eight, 1}, {b(), 1}});
  n->normalizeArguments();
  ASSERT_TRUE(n->isTree());
  EXPECT_EQ(n->distinctArgumentCount(), 9);
  ACU_TreeDagNode* t = static_cast<ACU_TreeDagNode*>(static_cast<DagNode*>(n));
  reduced(t);
  ACU_DagNode* u = fresh({{t, 1}, {c(), 1}});
  u->normalizeArguments();
  ASSERT_TRUE(u->isTree());
  ACU_TreeDagNode* t2 = static_cast<ACU_TreeDagNode*>(static_cast<DagNode*>(u));
  EXPECT_EQ(t2->size(), 10);
  EXPECT_EQ(t->size(), 9);
  EXPECT_EQ(TreeChecker().check(t2->getRoot()), 10);
  // t2 shares every node of t that is off the insertion path.
  int shared = 0;
  for (ACU_TreeCursor i(t2->getRoot()); i.valid(); i.next())
    {
      for (ACU_TreeCursor j(t->getRoot()); j.valid(); j.next())
        shared += i.node() == j.node();
    }
  EXPECT_GE(shared, 9 - 4);
  // Trees of 8 and 7 merge into an array of 15; of 8 and 8 into a tree.
  auto treeOf = [&](int first, int size) {
    Multiset pairs;
    for (int i = first; i < first + size; ++i)
      pairs.emplace_back(gPower(i), 1);
    return reduced(tree(pairs));
  };
  n = fresh({{treeOf(0, 8), 1}, {treeOf(20, 7), 1}});
  n->normalizeArguments();
  EXPECT_FALSE(n->isTree());
  EXPECT_EQ(n->distinctArgumentCount(), 15);
  n = fresh({{treeOf(0, 8), 1}, {treeOf(20, 8), 1}});
  n->normalizeArguments();
  EXPECT_TRUE(n->isTree());
  EXPECT_EQ(n->distinctArgumentCount(), 16);
}

// Large sums built step by step reduce to the same printed normal forms
// whether the operator may use the tree form or not.
TEST(NormalizeTreeDifferential, SameResultsWithTheTreeFormOnAndOff)
{
  std::mt19937 random(3);
  std::vector<std::string> results[2];
  for (int useTree = 0; useTree < 2; ++useTree)
    {
      AcuModule m;
      Sort* elt = m.sort("Elt");
      Sort* bag = m.sort("Bag");
      m.subsort(elt, bag);
      std::vector<FreeSymbol*> constants;
      for (int i = 0; i < 12; ++i)
        constants.push_back(m.op(("c" + std::to_string(i)).c_str(), {}, elt));
      FreeSymbol* g = m.op("g", {bag}, elt);
      m.op("0", {}, bag);
      ACU_Symbol* plus = m.acu("_+_", bag, "0", useTree == 1);
      m.close();
      random.seed(3);
      for (int trial = 0; trial < 40; ++trial)
        {
          // A left-nested sum of up to 300 elements, some nested sums and
          // identities among them.
          Term* t = m.constant("0");
          int n = 1 + static_cast<int>(random() % 300);
          for (int i = 0; i < n; ++i)
            {
              Term* x;
              switch (random() % 10)
                {
                case 0:
                  x = m.constant("0");
                  break;
                case 1:
                  x = m.app(g, {m.sum(plus, {m.app(constants[random() % 12]), m.app(constants[random() % 12])})});
                  break;
                case 2:
                  x = m.sum(plus, {m.app(constants[random() % 12]), m.app(constants[random() % 12])});
                  break;
                default:
                  x = m.app(constants[random() % 12]);
                }
              t = m.app(plus, {t, x});
            }
          // Reduce the dag of the unflattened term, so that the normaliser
          // sees every nesting.
          bool changed;
          t = t->normalize(false, changed);
          RewritingContext context(t->termToDag(false));
          t->deepSelfDestruct();
          context.reduce();
          results[useTree].push_back(AcuModule::text(context.root()));
        }
    }
  EXPECT_EQ(results[0], results[1]);
}
}  // namespace
