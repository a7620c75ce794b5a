// A list written out in the input reaches the engine as binary lists
// nested one in another. Reducing such a chain as one list must not show:
// on random nestings, with random equations at the list operator (ground
// runs that overlap and do not commute, a conditional one whose failing
// condition costs a rewrite, one with a variable), under every identity
// and strategy, the normal form and the number of rewrites are those of
// reducing the nested lists one by one, innermost first.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ListModule.hh"
#include "core/RewritingContext.hh"
#include "theories/au/AU_DagNode.hh"

namespace
{
// A nesting: a leaf element (0 .. 2 the constants a .. c, 3 .. 5 the
// aliens g(a) .. g(c), 6 and 7 the aliens g(a ; b) and g(b ; c), whose
// lists may be shared with a nested list of the chain, 9 the identity nil)
// or a binary list of two nestings.
struct Nesting
{
  int element = -1;
  std::vector<Nesting> halves;
};

constexpr int NIL = 9;

Nesting
leaf(int element)
{
  Nesting n;
  n.element = element;
  return n;
}

Nesting
pair(Nesting left, Nesting right)
{
  Nesting n;
  n.halves.push_back(std::move(left));
  n.halves.push_back(std::move(right));
  return n;
}

// Right-nested, left-nested or split at random, over `elements`.
Nesting
nest(const std::vector<int>& elements, int from, int to, int shape, std::mt19937& random)
{
  if (to - from == 1)
    return leaf(elements[from]);
  int split = shape == 0 ? from + 1 : (shape == 1 ? to - 1 : from + 1 + static_cast<int>(random() % (to - from - 1)));
  return pair(nest(elements, from, split, shape, random), nest(elements, split, to, shape, random));
}

Term*
makeTerm(ListModule& m, const Nesting& n)
{
  if (n.halves.empty())
    {
      if (n.element == NIL)
        return m.nil();
      if (n.element >= 6)
        return m.g(m.list({m.c(n.element - 6), m.c(n.element - 5)}));
      return n.element < 3 ? m.c(n.element) : m.g(m.c(n.element - 3));
    }
  return m.list({makeTerm(m, n.halves[0]), makeTerm(m, n.halves[1])});
}

std::string
describe(const Nesting& n)
{
  if (n.halves.empty())
    {
      static const char* names[8] = {"a", "b", "c", "g(a)", "g(b)", "g(c)", "g(a ; b)", "g(b ; c)"};
      return n.element == NIL ? "nil" : names[n.element];
    }
  return "(" + describe(n.halves[0]) + " ; " + describe(n.halves[1]) + ")";
}

// The equations chosen by the bits of `mask`, and g(a) = b, g(b) = c for
// elements that rewrite.
void
declareEquations(ListModule& m, int mask, bool identity)
{
  m.addEquation(m.g(m.c(0)), m.c(1));
  m.addEquation(m.g(m.c(1)), m.c(2));
  if (mask & 1)
    m.addEquation(m.list({m.c(0), m.c(1)}), m.c(2));
  if (mask & 2)
    m.addEquation(m.list({m.c(1), m.c(1)}), m.c(0));
  if (mask & 4)
    m.addEquation(m.list({m.c(2), m.c(0)}), m.c(1));
  if (mask & 8)
    m.addEquation(m.list({m.c(0), m.c(2)}), m.c(1), m.g(m.c(0)), m.c(2));
  if (mask & 16)
    m.addEquation(m.list({m.c(1), m.c(2)}), identity ? m.nil() : m.c(0));
  if (mask & 32)
    m.addEquation(m.list({m.c(2), m.c(2), m.eltVar("X")}), m.eltVar("X"));
  // The identity at the edge of a list where a one-sided identity keeps it
  // (last for a left identity, first for a right one).
  if (mask & 64)
    m.addEquation(m.cat()->hasLeftId() ? m.list({m.c(0), m.nil()}) : m.list({m.nil(), m.c(0)}), m.c(2));
}

struct Configuration
{
  const char* name;
  ListModule::Identity identity;
  std::vector<int> strategy;
  bool memo;
};

void
PrintTo(const Configuration& c, std::ostream* s)
{
  *s << c.name;
}

ListModule*
makeModule(const Configuration& c, int mask)
{
  bool identity = c.identity != ListModule::NO_ID;
  auto declare = [mask, identity](ListModule& m) { declareEquations(m, mask, identity); };
  switch (c.strategy.size())
    {
    case 0:
      return new ListModule(c.identity, false, {}, c.memo, declare);
    case 1:
      return new ListModule(c.identity, false, {0}, c.memo, declare);
    default:
      return new ListModule(c.identity, false, {0, 1, 2, 0}, c.memo, declare);
    }
}

// The nested lists below the root, innermost first, each brought to the
// state the root's reduction leaves it in when it reaches it: reduced
// under the standard strategy or memoisation, sorted and normalised under
// a user strategy.
void
reduceLevelByLevel(DagNode* d, bool root, AU_Symbol* cat, bool sortOnly, RewritingContext& context)
{
  if (d->symbol() != cat || d->isReduced() || !static_cast<AU_BaseDagNode*>(d)->isFresh())
    return;
  if (sortOnly && d->getSortIndex() != Sort::SORT_UNKNOWN)
    return;
  AU_DagNode* list = static_cast<AU_DagNode*>(d);
  for (int i = 0; i < list->nrArgs(); ++i)
    reduceLevelByLevel(list->getArgument(i), false, cat, sortOnly, context);
  if (root)
    return;
  if (sortOnly)
    cat->normalizeAndComputeSort(d, context);
  else
    {
      RewritingContext level(d);
      level.reduce();
      context.addCountsFrom(level);
    }
}

// Reduces the nesting both ways, each in a module of its own (memo tables
// belong to the symbol), and compares the normal forms and the counts.
void
expectSameReduction(const Configuration& c, int mask, const Nesting& n)
{
  ListModule* levelWise = makeModule(c, mask);
  ListModule* atOnce = makeModule(c, mask);
  RewritingContext expected(levelWise->subjectNested(makeTerm(*levelWise, n)));
  reduceLevelByLevel(expected.root(), true, levelWise->cat(), !c.strategy.empty(), expected);
  expected.reduce();
  RewritingContext found(atOnce->subjectNested(makeTerm(*atOnce, n)));
  found.reduce();
  std::string what = describe(n) + " equations " + std::to_string(mask);
  EXPECT_EQ(atOnce->render(found.root()), levelWise->render(expected.root())) << what;
  EXPECT_EQ(found.getTotalCount(), expected.getTotalCount()) << what;
  delete levelWise;
  delete atOnce;
}

class NestedListTest : public ::testing::TestWithParam<Configuration>
{
};

TEST_P(NestedListTest, ReducingAChainAtOnceIsReducingItLevelByLevel)
{
  const Configuration& c = GetParam();
  std::mt19937 random(71);
  bool identity = c.identity != ListModule::NO_ID;
  for (int trial = 0; trial < 150; ++trial)
    {
      int mask = static_cast<int>(random() % 64);
      int length = 2 + static_cast<int>(random() % 11);
      std::vector<int> elements;
      for (int i = 0; i < length; ++i)
        {
          int k = static_cast<int>(random() % 10);
          elements.push_back(k < 8 ? k : (identity && k == 9 ? NIL : k % 3));
        }
      expectSameReduction(c, mask, nest(elements, 0, length, trial % 3, random));
    }
}

// An element sharing a nested list of the chain reduces that list in
// place: before the chain reaches it (the element comes first) or after
// (the list comes first, and an equation may have rewritten it since).
TEST_P(NestedListTest, ElementsSharingANestedList)
{
  const Nesting shared[] = {
    pair(pair(leaf(0), leaf(1)), leaf(6)),
    pair(pair(pair(leaf(0), leaf(1)), leaf(6)), leaf(2)),
    pair(leaf(7), pair(leaf(1), leaf(2))),
    pair(leaf(0), pair(leaf(7), pair(leaf(1), leaf(2)))),
  };
  for (const Nesting& n : shared)
    for (int mask = 0; mask < 64; ++mask)
      expectSameReduction(GetParam(), mask, n);
}

// With a one-sided identity an inner level may keep the identity at its
// edge, where an equation sees it, while the whole list drops it there.
TEST_P(NestedListTest, AnIdentityKeptAtTheEdgeOfAnInnerLevel)
{
  const Configuration& c = GetParam();
  if (c.identity != ListModule::LEFT_ID && c.identity != ListModule::RIGHT_ID)
    GTEST_SKIP();
  const Nesting edges[] = {
    pair(pair(leaf(0), leaf(NIL)), leaf(1)),
    pair(leaf(1), pair(pair(leaf(0), leaf(NIL)), leaf(1))),
    pair(leaf(1), pair(leaf(NIL), leaf(0))),
    pair(pair(leaf(1), pair(leaf(NIL), leaf(0))), leaf(2)),
  };
  for (const Nesting& n : edges)
    for (int mask : {64, 64 | 1, 64 | 32})
      expectSameReduction(c, mask, n);
}

// A chain as deep as a long literal list, nested to the right and to the
// left, reduces to the flat list of its elements, an equation at the list
// operator that never matches being tried on the whole list only. (A
// memoised operator records every level, so its chains are kept short.)
TEST_P(NestedListTest, ADeepChainIsFlattenedOnce)
{
  const Configuration& c = GetParam();
  if (c.memo)
    GTEST_SKIP();
  constexpr int DEPTH = 100000;
  for (bool toTheRight : {true, false})
    {
      ListModule* m = makeModule(c, 4);
      Term* t = m->c(toTheRight ? 1 : 0);
      for (int i = 1; i < DEPTH; ++i)
        t = toTheRight ? m->list({m->c(0), t}) : m->list({t, m->c(1)});
      RewritingContext context(m->subjectNested(t));
      context.reduce();
      std::string flat = m->render(context.root());
      ASSERT_EQ(flat.size(), 2u * DEPTH - 1) << toTheRight;
      EXPECT_EQ(flat.substr(0, 4), toTheRight ? "a a " : "a b ");
      EXPECT_EQ(flat.substr(flat.size() - 4), toTheRight ? " a b" : " b b");
      EXPECT_EQ(context.getTotalCount(), 0);
      delete m;
    }
}

const Configuration configurations[] = {
  {"NoIdentity", ListModule::NO_ID, {}, false},
  {"TwoSidedIdentity", ListModule::BOTH_IDS, {}, false},
  {"LeftIdentity", ListModule::LEFT_ID, {}, false},
  {"RightIdentity", ListModule::RIGHT_ID, {}, false},
  {"Lazy", ListModule::NO_ID, {0}, false},
  {"SemiEagerRightIdentity", ListModule::RIGHT_ID, {0, 1, 2, 0}, false},
  {"Memoised", ListModule::NO_ID, {}, true},
  {"MemoisedLazyTwoSidedIdentity", ListModule::BOTH_IDS, {0}, true},
};

INSTANTIATE_TEST_SUITE_P(Configurations,
                         NestedListTest,
                         ::testing::ValuesIn(configurations),
                         [](const ::testing::TestParamInfo<Configuration>& info) {
                           return std::string(info.param.name);
                         });
}  // namespace
