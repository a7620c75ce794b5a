// Insertion with subsumption, products and renaming of DNF transition sets.
#include <sstream>

#include <gtest/gtest.h>

#include "foundation/BddSession.hh"
#include "ltl/TransitionSet.hh"

namespace
{
// Checks sets of transitions, each a set of state numbers (the obligation) paired with a BDD
// label. Tests fill a set by insertion, by conjoining two others or by renumbering one, and
// compare its dump as text. This fixes both the simplification and the key order of the entries.
class TransitionSetTest : public testing::Test
{
protected:
  static NatSet
  states(std::initializer_list<int> members)
  {
    NatSet s;
    for (int m : members)
      s.insert(m);
    return s;
  }

  static std::string
  listing(const TransitionSet& t)
  {
    std::ostringstream s;
    t.dump(s, 0);
    return s.str();
  }

  // Must stay declared before p and q: members are initialised in declaration order, and
  // bdd_ithvar needs a running BDD package.
  BddSession session;
  Bdd p = bdd_ithvar(0);
  Bdd q = bdd_ithvar(1);
};
}  // namespace

TEST_F(TransitionSetTest, InsertionSubsumesAndMerges)
{
  struct Case
  {
    const char* what;
    std::vector<std::pair<NatSet, Bdd>> inserted;
    std::string expected;
  };
  // Inserting {1} under x0 after {1, 2} under true leaves {1, 2} only the part ~x0. Merged labels
  // print as disjoint paths, so x0 or x1 appears as ~x0.(x1) + x0.
  const Case cases[] = {
    {"a larger obligation under the same label adds nothing",
     {{states({1}), p}, {states({1, 2}), p & q}},
     "{1}\tx0\n"},
    {"a smaller obligation with a wider label takes over",
     {{states({1, 2}), q}, {states({1}), bddtrue}},
     "{1}\ttrue\n"},
    {"equal obligations or their labels", {{states({1}), p}, {states({1}), q}}, "{1}\t~x0.(x1) + x0\n"},
    {"a false label changes nothing", {{states({1}), p}, {states({2}), bddfalse}}, "{1}\tx0\n"},
    {"the larger obligation keeps what the smaller does not cover",
     {{states({1, 2}), bddtrue}, {states({1}), p}},
     "{1}\tx0\n{1, 2}\t~x0\n"},
    {"unrelated obligations stay apart", {{states({1}), p}, {states({2}), p}}, "{1}\tx0\n{2}\tx0\n"},
  };
  for (const Case& c : cases)
    {
      TransitionSet t;
      for (const auto& [n, f] : c.inserted)
        t.insert(n, f);
      EXPECT_EQ(listing(t), c.expected) << c.what;
    }
}

TEST_F(TransitionSetTest, ConjunctionAndRenaming)
{
  TransitionSet a;
  a.insert(states({0}), p);
  a.insert(states({}), !p);
  TransitionSet b;
  b.insert(states({1}), q);
  TransitionSet product;
  // Obligations are united and labels conjoined: {0} with {1} gives {0, 1} under x0 and x1, and
  // the empty set with {1} gives {1} under not x0 and x1.
  product.conjoin(a, b);
  // The products in key order; none of them is empty.
  EXPECT_EQ(listing(product), "{1}\t~x0.(x1)\n{0, 1}\tx0.(x1)\n");

  TransitionSet contradictory;
  contradictory.insert(states({2}), !q);
  TransitionSet none;
  // The only pair has the label q and !q, which is false, so no transition is stored.
  none.conjoin(b, contradictory);
  EXPECT_TRUE(none.empty());

  // Entry i is the new number of state i. {0, 1} becomes {2, 0}, listed as {0, 2}, and {1} becomes
  // {0}.
  Vector<int> renaming(3);
  renaming[0] = 2;
  renaming[1] = 0;
  renaming[2] = 1;
  TransitionSet renamed;
  renamed.renumber(product, renaming);
  EXPECT_EQ(listing(renamed), "{0}\t~x0.(x1)\n{0, 2}\tx0.(x1)\n");
}
