// S dag nodes and terms: folding, counts on both sides of the machine-word
// bound, order and hash beyond 64 bits, clones, instantiation, and the
// conversions between terms and dags.
#include <gtest/gtest.h>

#include "core/memory/DagRoot.hh"
#include "core/Substitution.hh"
#include "core/SymbolMap.hh"
#include "core/variable/VariableDagNode.hh"
#include "core/variable/VariableTerm.hh"
#include "support/TheorySupport.hh"

namespace
{
class Towers : public ::testing::Test
{
protected:
  void
  SetUp() override
  {
    nat = m.sort("Nat");
    a = m.op("a", {}, nat);
    b = m.op("b", {}, nat);
    s = iterOp(m, "s", nat, nat);
    m.close();
  }

  DagNode*
  node(const mpz_class& n, DagNode* argument)
  {
    return new S_DagNode(s, n, argument);
  }

  DagNode* constant(FreeSymbol* c) { return TestModule::node(c); }

  TestModule m;
  Sort* nat;
  FreeSymbol* a;
  FreeSymbol* b;
  S_Symbol* s;
};

const mpz_class limit(static_cast<unsigned long>(S_DagNode::SMALL_LIMIT));
}  // namespace

TEST_F(Towers, FoldingAddsCountsAcrossTheWordBound)
{
  struct Row
  {
    mpz_class outer;
    mpz_class inner;
  };
  const Row rows[] = {
    {1, 3},
    {limit - 1, 1},
    {limit, limit},
    {mpz_class("100000000000000000000000000000"), 5},
  };
  for (const Row& r : rows)
    {
      S_DagNode* inner = static_cast<S_DagNode*>(node(r.inner, constant(a)));
      S_DagNode* outer = static_cast<S_DagNode*>(node(r.outer, inner));
      EXPECT_EQ(outer->foldArgument()->symbol(), a);
      mpz_class sum = r.outer + r.inner;
      EXPECT_EQ(outer->getCount(), sum);
      EXPECT_EQ(outer->hasSmallCount(), sum < limit);
      EXPECT_EQ(outer->isFlagged(DagNode::CALL_DTOR), sum >= limit) << sum;
    }
}

TEST_F(Towers, OrderAndHashByCountThenArgument)
{
  const mpz_class big("36893488147419103232");  // 2^65
  struct Row
  {
    mpz_class n1;
    FreeSymbol* x1;
    mpz_class n2;
    FreeSymbol* x2;
    int order;  // sign of the comparison
  };
  const Row rows[] = {
    {3, a, 5, a, -1},
    {5, a, 3, a, 1},
    {3, a, 3, b, -1},
    {3, b, 3, b, 0},
    {big, a, big, a, 0},
    {big, a, big + 1, a, -1},
    {big + 1, a, big, a, 1},
    {limit - 1, a, limit, a, -1},
    {limit, b, limit - 1, b, 1},
  };
  for (const Row& r : rows)
    {
      DagNode* d1 = node(r.n1, constant(r.x1));
      DagNode* d2 = node(r.n2, constant(r.x2));
      int c = d1->compare(d2);
      EXPECT_EQ((c > 0) - (c < 0), r.order) << r.n1 << " vs " << r.n2;
      if (r.order == 0)
        {
          EXPECT_EQ(d1->hashValue(), d2->hashValue());
        }
      else
        {
          EXPECT_NE(d1->hashValue(), d2->hashValue());
        }
    }
}

TEST_F(Towers, ClonesKeepTheCountAndOwnTheirOwn)
{
  DagRoot keep;
  for (const mpz_class& n : {mpz_class(4), mpz_class("1000000000000000000000000000")})
    {
      S_DagNode* original = static_cast<S_DagNode*>(node(n, constant(a)));
      original->setReduced();
      original->setSortIndex(nat->getIndexInKind());
      S_DagNode* clone = static_cast<S_DagNode*>(original->makeClone());
      EXPECT_TRUE(clone->equal(original));
      EXPECT_TRUE(clone->isReduced());
      EXPECT_EQ(clone->getSortIndex(), nat->getIndexInKind());
      // Overwriting a cell of another theory makes it a tower with a count
      // of its own.
      DagNode* cell = constant(b);
      original->overwriteWithClone(cell);
      S_DagNode* copy = static_cast<S_DagNode*>(cell);
      EXPECT_EQ(copy->getCount(), n);
      EXPECT_EQ(copy->isFlagged(DagNode::CALL_DTOR), !copy->hasSmallCount());
      if (!copy->hasSmallCount())
        {
          EXPECT_NE(&copy->getBigCount(), &original->getBigCount());
        }
      keep.setNode(cell);
    }
}

TEST_F(Towers, InstantiationFoldsAndSorts)
{
  VariableTerm* x = static_cast<VariableTerm*>(m.var("X", nat));
  x->setIndex(0);
  DagNode* p = m.makeDag(tower(s, 2, x));
  Substitution substitution(1);
  DagNode* binding = m.makeDag(tower(s, 3, m.app(a)));
  ASSERT_EQ(binding->computeGroundSubtermSorts(), DagNode::GROUND_SORTS_DONE);
  substitution.bind(0, binding);
  DagNode* instance = p->instantiate(substitution);
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(text(instance), "s^5(a)");
  EXPECT_TRUE(instance->isGround());
  EXPECT_EQ(instance->getSort(), nat);
  // A ground tower has nothing to instantiate.
  EXPECT_EQ(m.makeSortedDag(tower(s, 3, m.app(a)))->instantiate(substitution), nullptr);
}

TEST_F(Towers, TermsFoldAndConvertExactly)
{
  const mpz_class n("1000000000000000000000000000000");
  Term* t = tower(s, 1, tower(s, n, m.app(a)));
  bool changed;
  t = t->normalize(true, changed);
  EXPECT_EQ(text(t), "s^1000000000000000000000000000001(a)");
  DagNode* d = t->termToDag(false);
  EXPECT_EQ(text(d), "s^1000000000000000000000000000001(a)");
  EXPECT_EQ(t->compareArgumentsToDag(d), 0);
  Term* back = s->dagToTerm(d);
  EXPECT_EQ(back->compare(t), 0);
  back->deepSelfDestruct();
  t->deepSelfDestruct();
  Vector<DagNode*> args(1);
  args[0] = constant(b);
  EXPECT_EQ(text(s->createDagNode(args)), "s^1(b)");
}

namespace
{
// Sends the iterated operator to a free symbol or to a term, and every
// other symbol to itself.
class TowerMap : public SymbolMap
{
public:
  TowerMap(Symbol* from, Symbol* to, Symbol* wrap) : from(from), to(to), wrap(wrap) {}

  Symbol* translateSymbol(Symbol* symbol) override { return symbol == from ? to : symbol; }
  // The term image of an application of `from`: wrap over the copied
  // argument. The first term asked for is remembered.
  Term*
  translateTerm(const Term* term) override
  {
    if (firstAsked.empty())
      firstAsked = text(term);
    Term* argument = static_cast<const S_Term*>(term)->getArgument();
    return apply(wrap, {argument->deepCopy(this)});
  }
  Symbol* findTargetSymbol(Symbol* symbol) override { return symbol; }

  std::string firstAsked;

private:
  Symbol* from;
  Symbol* to;
  Symbol* wrap;
};
}  // namespace

TEST(TowerCopies, DeepCopyUnderMaps)
{
  TestModule m;
  Sort* nat = m.sort("Nat");
  FreeSymbol* a = m.op("a", {}, nat);
  FreeSymbol* g = m.op("g", {nat}, nat);
  S_Symbol* s = iterOp(m, "s", nat, nat);
  m.close();
  Term* t = tower(s, 3, m.app(a));
  // To a free symbol: the tower unfolds into applications of it.
  TowerMap toSymbol(s, g, nullptr);
  Term* copy = t->deepCopy(&toSymbol);
  EXPECT_EQ(text(copy), "g(g(g(a)))");
  copy->deepSelfDestruct();
  // To a term: the term is applied to a tower of three count-1 terms.
  TowerMap toTerm(s, nullptr, g);
  copy = t->deepCopy(&toTerm);
  EXPECT_EQ(toTerm.firstAsked, "s^1(s^1(s^1(a)))");
  EXPECT_EQ(text(copy), "g(g(g(a)))");
  copy->deepSelfDestruct();
  t->deepSelfDestruct();
}
