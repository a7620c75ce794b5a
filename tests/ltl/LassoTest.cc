// LTL satisfiability by accepting lassos of the generalised Buchi
// automaton: the lasso found is a model, and formulas without one have no
// small model either.
#include <random>

#include <gtest/gtest.h>

#include "LtlTree.hh"
#include "foundation/BddSession.hh"
#include "ltl/GenBuchiAutomaton.hh"

namespace
{
class LassoTest : public testing::Test
{
protected:
  // The word of one valuation per label: the propositions of each label's
  // satisfying cube (others false).
  static Lasso
  wordOf(const std::list<Bdd>& prefix, const std::list<Bdd>& cycle)
  {
    Lasso word{{}, static_cast<int>(prefix.size())};
    for (const std::list<Bdd>* part : {&prefix, &cycle})
      {
        for (const Bdd& label : *part)
          {
            unsigned valuation = 0;
            Bdd cube = satisfyingCube(label);
            while (!cube.isTrue())
              {
                int v = bdd_var(cube);
                Bdd high = bdd_high(cube);
                if (!high.isFalse())
                  {
                    valuation |= 1u << v;
                    cube = high;
                  }
                else
                  cube = bdd_low(cube);
              }
            word.valuations.push_back(valuation);
          }
      }
    return word;
  }

  // Whether some word of at most `maxLength` positions over `nrProps`
  // propositions satisfies f.
  static bool
  hasSmallModel(const Ltl& f, int nrProps, int maxLength)
  {
    for (int length = 1; length <= maxLength; ++length)
      {
        int nrWords = 1 << (nrProps * length);
        for (int w = 0; w < nrWords; ++w)
          {
            Lasso word;
            for (int i = 0; i < length; ++i)
              word.valuations.push_back((w >> (nrProps * i)) & ((1 << nrProps) - 1));
            for (int loop = 0; loop < length; ++loop)
              {
                word.loopStart = loop;
                if (holds(f, word))
                  return true;
              }
          }
      }
    return false;
  }

  BddSession session;
  Ltl p = prop(0);
  Ltl q = prop(1);
};
}  // namespace

TEST_F(LassoTest, ModelsOfRandomFormulas)
{
  std::mt19937 random(3);
  int nrSatisfiable = 0;
  for (int trial = 0; trial < 1500; ++trial)
    {
      int nrProps = 1 + trial % 2;
      Ltl f = randomFormula(random, nrProps, 1 + trial % 4);
      LogicFormula formula;
      GenBuchiAutomaton automaton(&formula, build(formula, f));
      std::list<Bdd> prefix;
      std::list<Bdd> cycle;
      if (automaton.searchLasso(prefix, cycle))
        {
          ++nrSatisfiable;
          ASSERT_FALSE(cycle.empty());
          ASSERT_TRUE(holds(f, wordOf(prefix, cycle))) << text(f);
        }
      else
        ASSERT_FALSE(hasSmallModel(f, nrProps, 4)) << text(f);
    }
  EXPECT_GT(nrSatisfiable, 300);
  EXPECT_LT(nrSatisfiable, 1450);
}

TEST_F(LassoTest, ShapesOfLassos)
{
  struct Case
  {
    const char* what;
    Ltl formula;
    std::size_t prefixLength;
    std::size_t cycleLength;
  };
  const Case cases[] = {
    // An initial state in an accepting component: no prefix.
    {"True", tt(), 0, 1},
    {"always p", always(p), 0, 1},
    // The until state loops without meeting its condition: no accepting
    // component until q discharges it.
    {"p until q", until(p, q), 1, 1},
    // The prefix step that the cycle's last step implies is rotated into
    // the cycle: p then forever q would otherwise need one step before.
    {"p and then always q", p && next(always(q)), 1, 1},
    // Two conditions met on different steps: one step for each.
    {"p and q infinitely often, never together",
     always(eventually(p)) && always(eventually(q)) && always(!(p && q)), 0, 2},
  };
  for (const Case& c : cases)
    {
      LogicFormula formula;
      GenBuchiAutomaton automaton(&formula, build(formula, c.formula));
      std::list<Bdd> prefix;
      std::list<Bdd> cycle;
      ASSERT_TRUE(automaton.searchLasso(prefix, cycle)) << c.what;
      EXPECT_EQ(prefix.size(), c.prefixLength) << c.what;
      EXPECT_EQ(cycle.size(), c.cycleLength) << c.what;
      EXPECT_TRUE(holds(c.formula, wordOf(prefix, cycle))) << c.what;
    }
}

TEST_F(LassoTest, UnsatisfiableFormulasLeaveTheListsAlone)
{
  for (const Ltl& f : {ff(), p && !p, always(p) && eventually(!p), until(p, ff())})
    {
      LogicFormula formula;
      GenBuchiAutomaton automaton(&formula, build(formula, f));
      std::list<Bdd> prefix{bddtrue};
      std::list<Bdd> cycle{bddtrue, bddtrue};
      EXPECT_FALSE(automaton.searchLasso(prefix, cycle)) << text(f);
      EXPECT_EQ(prefix.size(), 1u);
      EXPECT_EQ(cycle.size(), 2u);
    }
}
