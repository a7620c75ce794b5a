// Reduction with equations over sums: the specialised automata and
// strategies give the normal forms that the full matcher gives, with the
// tree form on and off; rewriting at the top with extension; and a long
// run over multisets keeps memory bounded by the live data.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "AcuModule.hh"
#include "core/memory/DagMemory.hh"
#include "core/statements/EqualityConditionFragment.hh"
#include "core/RewritingContext.hh"

namespace
{
// A module of confluent equations whose left-hand sides take every shape
// the compiler tells apart.
struct Equations
{
  explicit Equations(bool generalOnly, bool useTree)
  {
    elt = m.sort("Elt");
    bag = m.sort("Bag");
    nat = m.sort("Nat");
    m.subsort(elt, bag);
    for (const char* name : {"a", "b", "c", "d", "e"})
      constants.push_back(m.op(name, {}, elt));
    m.op("0", {}, bag);
    FreeSymbol* zero = m.op("zero", {}, nat);
    FreeSymbol* s = m.op("s", {nat}, nat);
    FreeSymbol* yes = m.op("yes", {}, nat);
    g = m.op("g", {elt}, elt);
    plus = m.acu("_+_", bag, "0", useTree);
    for (const char* name : {"dropA", "dropG", "twice", "pick"})
      unary.push_back(m.op(name, {bag}, bag));
    count = m.op("count", {bag}, nat);
    FreeSymbol* isB = m.op("isB", {elt}, nat);
    Term* X = m.var("X", bag);
    auto E = [this] { return m.var("E", elt); };
    auto Xv = [this] { return m.var("X", bag); };
    // dropA(a + X) = dropA(X): a ground argument beside a collector.
    m.eq(m.app(unary[0], {m.app(plus, {m.app(constants[0]), X})}), m.app(unary[0], {Xv()}));
    // dropG(g(E) + X) = dropG(X): an alien beside a collector.
    m.eq(m.app(unary[1], {m.app(plus, {m.app(g, {E()}), Xv()})}), m.app(unary[1], {Xv()}));
    // twice(X + X) = twice(X): a repeated variable under a free symbol.
    m.eq(m.app(unary[2], {m.sum(plus, {Xv(), Xv()})}), m.app(unary[2], {Xv()}));
    // count(E + X) = s(count(X)), count(0) = zero: a second variable.
    m.eq(m.app(count, {m.app(plus, {E(), Xv()})}), m.app(s, {m.app(count, {Xv()})}));
    m.eq(m.app(count, {m.constant("0")}), m.app(zero));
    // pick(E + X) = E if isB(E) = yes: a condition over the matches.
    m.eq(m.app(isB, {m.app(constants[1])}), m.app(yes));
    m.eq(m.app(unary[3], {m.app(plus, {E(), Xv()})}),
         E(),
         false,
         {new EqualityConditionFragment(m.app(isB, {E()}), m.app(yes))});
    // E + E + F... = E + F...: idempotence at the top, with extension.
    m.eq(m.sum(plus, {E(), E()}), E());
    bool saved = ACU_Term::getGeneralMatchingOnly();
    ACU_Term::setGeneralMatchingOnly(generalOnly);
    m.close();
    ACU_Term::setGeneralMatchingOnly(saved);
  }

  Term*
  element(std::mt19937& random)
  {
    Term* t = m.app(constants[random() % 5]);
    for (int k = static_cast<int>(random() % 4); k > 1; --k)
      t = m.app(g, {t});
    return t;
  }

  Term*
  randomSum(std::mt19937& random, int size)
  {
    Term* t = element(random);
    for (int i = 1; i < size; ++i)
      t = m.app(plus, {t, random() % 9 == 0 ? m.app(plus, {element(random), element(random)}) : element(random)});
    return t;
  }

  AcuModule m;
  Sort* elt;
  Sort* bag;
  Sort* nat;
  std::vector<FreeSymbol*> constants;
  std::vector<FreeSymbol*> unary;
  FreeSymbol* count;
  FreeSymbol* g;
  ACU_Symbol* plus;
};

TEST(ReductionTest, ShortcutsGiveTheNormalFormsOfFullMatching)
{
  std::unique_ptr<Equations> variants[] = {std::make_unique<Equations>(false, true),
                                           std::make_unique<Equations>(true, true),
                                           std::make_unique<Equations>(false, false)};
  for (int trial = 0; trial < 150; ++trial)
    {
      std::string results[3];
      for (int v = 0; v < 3; ++v)
        {
          std::mt19937 random(trial);
          Equations& e = *variants[v];
          int size = 1 + static_cast<int>(random() % 40);
          int which = static_cast<int>(random() % 6);
          Term* subject = e.randomSum(random, size);
          Term* t = which < 4 ? e.m.app(e.unary[which], {subject}) : (which == 4 ? e.m.app(e.count, {subject}) : subject);
          results[v] = e.m.reduce(t).term;
        }
      EXPECT_EQ(results[0], results[1]) << "trial " << trial;
      EXPECT_EQ(results[0], results[2]) << "trial " << trial;
    }
}

TEST(ReductionTest, RulesRewriteAtTheTopWithExtension)
{
  AcuModule m;
  Sort* elt = m.sort("Elt");
  Sort* bag = m.sort("Bag");
  m.subsort(elt, bag);
  FreeSymbol* a = m.op("a", {}, elt);
  FreeSymbol* b = m.op("b", {}, elt);
  FreeSymbol* c = m.op("c", {}, elt);
  m.op("0", {}, bag);
  ACU_Symbol* plus = m.acu("_+_", bag, "0");
  m.rl(m.app(plus, {m.app(a), m.app(b)}), m.app(c));
  m.close();
  EXPECT_EQ(m.rewrite(m.sum(plus, {m.app(a), m.app(b), m.app(a), m.app(b), m.app(a)})), "_+_(a, c, c)");
  EXPECT_EQ(m.rewrite(m.sum(plus, {m.app(b), m.app(a), m.app(c)}), 1), "_+_(c, c)");
  EXPECT_EQ(m.rewrite(m.sum(plus, {m.app(b), m.app(a)})), "c");
}

// A bag of 50 distinct elements (in tree form) changes one element per
// rewrite for 10^5 rewrites;
// what stays alive is the last bag, so the arenas stop growing early on.
TEST(ReductionTest, LongRunsKeepMemoryBoundedByTheLiveData)
{
  AcuModule m;
  Sort* elt = m.sort("Elt");
  Sort* bag = m.sort("Bag");
  Sort* nat = m.sort("Nat");
  m.subsort(elt, bag);
  std::vector<FreeSymbol*> elements;
  for (int i = 0; i < 100; ++i)
    elements.push_back(m.op(("e" + std::to_string(i)).c_str(), {}, elt));
  FreeSymbol* zero = m.op("zero", {}, nat);
  FreeSymbol* s = m.op("s", {nat}, nat);
  FreeSymbol* next = m.op("next", {elt}, elt);
  FreeSymbol* churn = m.op("churn", {nat, bag}, bag);
  FreeSymbol* run = m.op("run", {nat, nat, bag}, bag);
  ACU_Symbol* plus = m.acu("_+_", bag);
  for (int i = 0; i < 100; ++i)
    m.eq(m.app(next, {m.app(elements[i])}), m.app(elements[(i + 50) % 100]));
  // churn(s N, E + X) = churn(N, X + next(E)), a thousand steps at a time.
  m.eq(m.app(churn, {m.app(s, {m.var("N", nat)}), m.app(plus, {m.var("E", elt), m.var("X", bag)})}),
       m.app(churn, {m.var("N", nat), m.app(plus, {m.var("X", bag), m.app(next, {m.var("E", elt)})})}));
  m.eq(m.app(churn, {m.app(zero), m.var("X", bag)}), m.var("X", bag));
  m.eq(m.app(run, {m.app(s, {m.var("N", nat)}), m.var("M", nat), m.var("X", bag)}),
       m.app(run, {m.var("N", nat), m.var("M", nat), m.app(churn, {m.var("M", nat), m.var("X", bag)})}));
  m.eq(m.app(run, {m.app(zero), m.var("M", nat), m.var("X", bag)}), m.var("X", bag));
  m.close();
  auto number = [&](int n) {
    Term* t = m.app(zero);
    for (int i = 0; i < n; ++i)
      t = m.app(s, {t});
    return t;
  };
  Term* start = m.app(elements[0]);
  for (int i = 1; i < 50; ++i)
    start = m.app(plus, {start, m.app(elements[i])});
  int arenasAfter[2];
  for (int length : {10, 100})
    {
      Term* t = m.app(run, {number(length), number(1000), start->deepCopy()});
      RewritingContext context(m.makeDag(t));
      context.reduce();
      int total = 0;
      RawDagArgumentIterator* i = context.root()->arguments();
      for (; i->valid(); i->next())
        ++total;
      delete i;
      EXPECT_EQ(total, 50);
      EXPECT_EQ(static_cast<ACU_BaseDagNode*>(context.root())->distinctArgumentCount(), 50);
      arenasAfter[length == 10 ? 0 : 1] = DagMemory::getNrArenas();
    }
  start->deepSelfDestruct();
  // Ten times the work in no more memory.
  EXPECT_LE(arenasAfter[1], arenasAfter[0] + 2);
}
}  // namespace
