// Associative-commutative terms: normalisation modulo the axioms, the
// order, collapse analysis, ground-out flags, copies into other symbols and
// the argument iterator.
#include <gtest/gtest.h>

#include <sstream>

#include "AcuModule.hh"
#include "core/SymbolMap.hh"
#include "core/VariableInfo.hh"

namespace
{
// Builds small sums over three associative-commutative operators and compares the resulting terms
// with the text, hashes, orders and flags they must have. The tests share one fixture, whose SetUp
// declares the sorts and symbols and closes the module before a term is built. The operators
// differ in their identity: plus has 0, product has 1 and times has none. A test keeps the term
// that normalize returns, since a sum that loses its identity may come back as a different term,
// and destroys it when done.
class TermTest : public testing::Test
{
protected:
  void
  SetUp() override
  {
    elt = m.sort("Elt");
    bag = m.sort("Bag");
    m.subsort(elt, bag);
    a = m.op("a", {}, elt);
    b = m.op("b", {}, elt);
    m.op("0", {}, bag);
    pair = m.op("pair", {bag, bag}, bag);
    m.op("1", {}, bag);
    plus = m.acu("_+_", bag, "0");
    times = m.acu("_*_", bag);
    product = m.acu("_&_", bag, "1");
    m.close();
  }

  Term* A() { return m.app(a); }
  Term* B() { return m.app(b); }
  Term* Z() { return m.constant("0"); }

  static std::string
  text(const Term* t)
  {
    std::ostringstream s;
    s << t;
    return s.str();
  }

  AcuModule m;
  Sort* elt = nullptr;
  Sort* bag = nullptr;
  FreeSymbol* a = nullptr;
  FreeSymbol* b = nullptr;
  FreeSymbol* pair = nullptr;
  ACU_Symbol* plus = nullptr;
  ACU_Symbol* times = nullptr;
  ACU_Symbol* product = nullptr;
};

TEST_F(TermTest, NormalisationFlattensSortsMergesAndDropsTheIdentity)
{
  struct Case
  {
    Term* input;
    // Without full normalisation a nested sum of the same operator stays nested, as in the second
    // row. The last row still comes out flat, because its inner sum of 0 and a first shrinks to a.
    bool full;
    const char* expected;
  };
  const Case cases[] = {
    {m.app(times, {A(), m.app(times, {B(), A()})}), true, "_*_(a, a, b)"},
    {m.app(times, {A(), m.app(times, {B(), A()})}), false, "_*_(a, _*_(a, b))"},
    {m.sum(times, {m.sum(times, {A(), A(), B()}), m.sum(times, {A(), A(), B()}), m.sum(times, {A(), A(), B()})}),
     true,
     "_*_(a, a, a, a, a, a, b, b, b)"},
    {m.app(plus, {A(), Z()}), true, "a"},
    {m.app(plus, {Z(), Z()}), true, "0"},
    {m.sum(plus, {A(), A(), Z()}), true, "_+_(a, a)"},
    {m.sum(plus, {B(), A(), Z()}), true, "_+_(a, b)"},
    {m.sum(plus, {B(), m.app(plus, {Z(), A()}), Z()}), false, "_+_(a, b)"},
  };
  for (const Case& k : cases)
    {
      bool changed;
      Term* t = k.input->normalize(k.full, changed);
      EXPECT_TRUE(changed);
      EXPECT_EQ(text(t), k.expected);
      t->deepSelfDestruct();
    }
  // A normal term is left alone, and its hash is that of its pair list.
  bool changed;
  Term* t = m.sum(times, {A(), A(), B()})->normalize(true, changed);
  EXPECT_TRUE(changed);
  std::uint32_t h = t->getHashValue();
  t = t->normalize(true, changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(t->getHashValue(), h);
  // Consumes its argument: the term is destroyed as soon as its hash is read.
  auto hashOf = [](Term* u) {
    bool changed;
    u = u->normalize(true, changed);
    std::uint32_t value = u->getHashValue();
    u->deepSelfDestruct();
    return value;
  };
  // The hash starts from the symbol and folds in one pair at a time, in argument order. For a, a,
  // b the first step mixes in 2 times the hash of a, the second 1 times that of b. The arithmetic
  // is unsigned, so it wraps on overflow.
  std::uint32_t expected = times->getHashValue();
  expected = (expected * expected) ^ (expected >> 16) ^ (2 * hashOf(A()));
  expected = (expected * expected) ^ (expected >> 16) ^ (1 * hashOf(B()));
  EXPECT_EQ(h, expected);
  t->deepSelfDestruct();
}

TEST_F(TermTest, OrderCountsPairsThenMultiplicitiesThenArguments)
{
  auto normal = [](Term* t) {
    bool changed;
    return t->normalize(true, changed);
  };
  Term* ab = normal(m.sum(times, {A(), B()}));
  Term* aa = normal(m.sum(times, {A(), A()}));
  Term* aab = normal(m.sum(times, {A(), A(), B()}));
  Term* abb = normal(m.sum(times, {A(), B(), B()}));
  // Two pairs beat one, so ab is above aa though both have two arguments. Between equal pair
  // counts the multiplicities decide: 1, 1 is below 2, 1, and 2, 1 is above 1, 2.
  EXPECT_GT(ab->compare(aa), 0);
  EXPECT_LT(ab->compare(aab), 0);
  EXPECT_GT(aab->compare(abb), 0);
  EXPECT_EQ(aab->compare(aab), 0);
  // The term order agrees with the order of the dags.
  DagNode* d = abb->termToDag(false);
  EXPECT_GT(aab->compare(d), 0);
  EXPECT_EQ(abb->compare(d), 0);
  for (Term* t : {ab, aa, aab, abb})
    t->deepSelfDestruct();
}

TEST_F(TermTest, IteratorDeliversEachCopy)
{
  bool changed;
  Term* t = m.sum(times, {B(), A(), A()})->normalize(true, changed);
  std::string seen;
  RawArgumentIterator* i = t->arguments();
  for (; i->valid(); i->next())
    seen += text(i->argument());
  delete i;
  EXPECT_EQ(seen, "aab");
  t->deepSelfDestruct();
}

// The collapse analysis finds the one argument that cannot vanish into the
// identity; variable arguments get no abstraction variable, others that
// might collapse do.
TEST_F(TermTest, CollapseAnalysisAndAbstractionVariables)
{
  // The steps build on each other: variables are numbered on the normalised term, and the flags
  // are computed last, once sorts and collapses are known. The cast at the end needs a term that
  // is still a sum after normalising.
  auto prepare = [this](Term* t, VariableInfo& variables) {
    bool changed;
    t = t->normalize(true, changed);
    t->indexVariables(variables);
    t->symbol()->fillInSortInfo(t);
    t->analyseCollapses();
    t->computeGroundOutFlags(variables);
    return static_cast<ACU_Term*>(t);
  };
  VariableInfo v1;
  ACU_Term* xa = prepare(m.app(plus, {m.var("X", bag), A()}), v1);
  // X can become 0 and leave a alone, while a itself cannot vanish, so a is the only argument the
  // sum can collapse to.
  EXPECT_EQ(xa->getArguments()[xa->getSoleCollapseArgument()].term->symbol(), a);
  const PointerSet& collapses = xa->collapseSymbols();
  ASSERT_EQ(collapses.size(), 1);
  EXPECT_EQ(collapses.member(0), a);
  for (const ACU_Term::Pair& p : xa->getArguments())
    EXPECT_EQ(p.abstractionIndex, -1);
  xa->deepSelfDestruct();
  VariableInfo v2;
  ACU_Term* ab = prepare(m.app(plus, {A(), B()}), v2);
  // Neither constant can vanish, so there is no collapse: the index is -1 and the symbol set is
  // empty.
  EXPECT_EQ(ab->getSoleCollapseArgument(), -1);
  EXPECT_EQ(ab->collapseSymbols().size(), 0);
  ab->deepSelfDestruct();
  // X & Y might collapse into X, a sum: it is abstracted.
  VariableInfo v3;
  ACU_Term* nested = prepare(m.app(plus, {m.app(product, {m.var("X", bag), m.var("Y", bag)}), A()}), v3);
  int abstracted = 0;
  for (const ACU_Term::Pair& p : nested->getArguments())
    {
      if (p.abstractionIndex != -1)
        {
          ++abstracted;
          EXPECT_TRUE(p.collapsesToTop);
          // X and Y hold the indices 0 and 1 in this fresh VariableInfo, so the abstraction
          // variable gets 2.
          EXPECT_EQ(p.abstractionIndex, 2);
        }
    }
  EXPECT_EQ(abstracted, 1);
  EXPECT_FALSE(nested->willGroundOutMatch());
  nested->deepSelfDestruct();
}

// A copy into a binary symbol of another theory becomes a left-nested
// chain with a copy of its own for every unit of multiplicity.
TEST_F(TermTest, DeepCopyIntoABinaryFreeSymbol)
{
  class ToPair : public SymbolMap
  {
  public:
    ToPair(Symbol* from, Symbol* to) : from(from), to(to) {}
    Symbol* translateSymbol(Symbol* s) override { return s == from ? to : s; }
    // Null means no replacement for the whole term, so the copy goes on symbol by symbol through
    // translateSymbol.
    Term* translateTerm(const Term*) override { return nullptr; }
    Symbol* findTargetSymbol(Symbol* s) override { return s; }

  private:
    Symbol* from;
    Symbol* to;
  };
  bool changed;
  Term* t = m.sum(times, {B(), A(), A()})->normalize(true, changed);
  ToPair map(times, pair);
  Term* copy = t->deepCopy(&map);
  EXPECT_EQ(text(copy), "pair(pair(a, a), b)");
  RawArgumentIterator* outer = copy->arguments();
  RawArgumentIterator* inner = outer->argument()->arguments();
  Term* first = inner->argument();
  inner->next();
  // The two copies of a must be separate objects, because destroying the chain destroys each
  // argument where it hangs.
  EXPECT_NE(first, inner->argument());
  delete inner;
  delete outer;
  copy->deepSelfDestruct();
  t->deepSelfDestruct();
}
}  // namespace
