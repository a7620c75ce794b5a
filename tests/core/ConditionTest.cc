// Solving conditions: backtracking across fragments and into the matching
// subproblem, and the four fragment kinds with their counts.
#include <gtest/gtest.h>

#include "support/MiniTheory.hh"
#include "core/statements/AssignmentConditionFragment.hh"
#include "core/statements/ConditionState.hh"
#include "core/statements/EqualityConditionFragment.hh"
#include "core/statements/Equation.hh"
#include "core/RewritingContext.hh"
#include "core/statements/SortConstraint.hh"
#include "core/statements/SortTestConditionFragment.hh"

namespace
{
// A fragment with a fixed number of solutions, or with one solution exactly
// when variable 0 is bound to `required`; it keeps a state on the stack
// while it has solutions left, as real fragments do, and logs its calls.
class ScriptedFragment : public ConditionFragment
{
public:
  ScriptedFragment(int name, int nrSolutions, std::string* log, DagNode* required = nullptr)
    : name(name),
      nrSolutions(nrSolutions),
      log(log),
      required(required)
  {
  }

  void check(VariableInfo&, NatSet&) override {}
  void preprocess() override {}
  void compileBuild(VariableInfo&, TermBag&) override {}
  void compileMatch(VariableInfo&, NatSet&) override {}

  bool
  solve(bool findFirst, RewritingContext& solution, Vector<ConditionState*>& state) override
  {
    struct Remaining : ConditionState
    {
      int left;
    };
    bool found;
    if (findFirst)
      {
        int n = required == nullptr ? nrSolutions : (solution.value(0) == required ? 1 : 0);
        found = n > 0;
        if (found)
          {
            Remaining* r = new Remaining;
            r->left = n - 1;
            state.append(r);
          }
      }
    else
      {
        Remaining* r = static_cast<Remaining*>(state[state.length() - 1]);
        found = r->left-- > 0;
        if (!found)
          {
            delete r;
            state.contractTo(state.length() - 1);
          }
      }
    *log += " F" + std::to_string(name) + (findFirst ? "+" : "-") + (found ? "y" : "n");
    return found;
  }

private:
  int name;
  int nrSolutions;
  std::string* log;
  DagNode* required;
};

class ConditionTest : public testing::Test
{
protected:
  ConditionTest()
  {
    s = m.sort("S");
    t = m.sort("T");
    m.subsort(t, s);
    m.closeSortSet();
    a = m.op("a", {}, s);
    b = m.op("b", {}, s);
    k = m.op("k", {}, s);
    g = m.op("g", {s}, s);
    h = m.op("h", {s}, s);
    p = m.op("p", {s}, s);
    q = m.op("q", {s}, s);
    m.closeSignatureAndFixUps();
  }

  MiniModule m;
  Sort* s;
  Sort* t;
  MiniSymbol* a;
  MiniSymbol* b;
  MiniSymbol* k;
  MiniSymbol* g;
  MiniSymbol* h;
  MiniSymbol* p;
  MiniSymbol* q;
};
}  // namespace

// The third fragment holds only for the second solution of the matching
// subproblem: every combination of the first two fragments is tried for
// the first match, in backtracking order, before the subproblem moves on and
// the fragments start again from the first.
TEST_F(ConditionTest, BacktracksAcrossFragmentsAndIntoTheSubproblem)
{
  std::string log;
  m.closeTheory();
  DagNode* aDag = m.dag(m.term(a));
  DagNode* bDag = m.dag(m.term(b));
  Equation* e = m.eq(m.term(a), m.term(b),
                     {new ScriptedFragment(1, 2, &log), new ScriptedFragment(2, 2, &log),
                      new ScriptedFragment(3, 0, &log, bDag)});
  RewritingContext context(2);
  ChoiceSubproblem subproblem(0, {aDag, bDag}, &log);
  ASSERT_TRUE(subproblem.solve(true, context));
  EXPECT_TRUE(e->checkCondition(aDag, context, &subproblem));
  EXPECT_EQ(log,
            "+y F1+y F2+y F3+n F2-y F3+n F2-n F1-y F2+y F3+n F2-y F3+n F2-n F1-n"
            "-y F1+y F2+y F3+y");
  EXPECT_EQ(context.value(0), bDag);
}

TEST_F(ConditionTest, FailsWhenTheSubproblemRunsOut)
{
  std::string log;
  m.closeTheory();
  DagNode* aDag = m.dag(m.term(a));
  Equation* e = m.eq(m.term(a), m.term(b), {new ScriptedFragment(1, 1, &log), new ScriptedFragment(2, 0, &log)});
  RewritingContext context(1);
  ChoiceSubproblem subproblem(0, {aDag}, &log);
  ASSERT_TRUE(subproblem.solve(true, context));
  EXPECT_FALSE(e->checkCondition(aDag, context, &subproblem));
  EXPECT_EQ(log, "+y F1+y F2+n F1-n-n");
  EXPECT_EQ(context.value(0), nullptr);
}

// Each kind of fragment in an equation, with the rewrites made while
// solving counted in the context that applies the equation.
TEST_F(ConditionTest, FragmentKindsAndTheirCounts)
{
  m.eq(m.term(g, {m.var("X", s)}), m.var("X", s));
  m.mb(m.term(k), t);
  m.eq(m.term(h, {m.var("X", s)}), m.term(a),
       {new EqualityConditionFragment(m.term(g, {m.var("X", s)}), m.var("X", s))});
  m.eq(m.term(p, {m.var("X", s)}), m.term(b),
       {new SortTestConditionFragment(m.term(k), t), new SortTestConditionFragment(m.var("X", s), t)});
  m.eq(m.term(q, {m.var("X", s)}), m.var("Y", s),
       {new AssignmentConditionFragment(m.var("Y", s), m.term(g, {m.term(g, {m.var("X", s)})}))});
  m.closeTheory();
  struct Case
  {
    Term* subject;
    const char* result;
    int equationRewrites;
    int membershipRewrites;
  };
  Case cases[] = {
    {m.term(h, {m.term(b)}), "a", 2, 0},
    // k : T by its axiom: for the argument, and for the fresh k of the
    // condition, which counts even when the equation then fails.
    {m.term(p, {m.term(k)}), "b", 1, 2},
    {m.term(p, {m.term(a)}), "p(a)", 0, 1},
    {m.term(q, {m.term(b)}), "b", 3, 0},
  };
  for (Case& c : cases)
    {
      RewritingContext context(m.dag(c.subject));
      context.reduce();
      EXPECT_EQ(MiniModule::text(context.root()), c.result);
      EXPECT_EQ(context.getEqCount(), c.equationRewrites) << c.result;
      EXPECT_EQ(context.getMembershipCount(), c.membershipRewrites) << c.result;
    }
}

// A fragment with one solution answers false when asked again; an
// assignment restores the bindings it made when it runs out.
TEST_F(ConditionTest, SingleSolutionFragmentsAnswerFalseWhenAskedAgain)
{
  Equation* e = m.eq(m.term(q, {m.var("X", s)}), m.var("Y", s),
                     {new EqualityConditionFragment(m.var("X", s), m.var("X", s)),
                      new AssignmentConditionFragment(m.var("Y", s), m.var("X", s))});
  m.closeTheory();
  RewritingContext context(m.dag(m.term(q, {m.term(a)})));
  context.clear(e->getNrProtectedVariables());
  context.bind(0, m.dag(m.term(a)));
  Vector<ConditionState*> state;
  ConditionFragment* equality = e->getCondition()[0];
  ConditionFragment* assignment = e->getCondition()[1];
  EXPECT_TRUE(equality->solve(true, context, state));
  EXPECT_FALSE(equality->solve(false, context, state));
  EXPECT_TRUE(assignment->solve(true, context, state));
  EXPECT_EQ(MiniModule::text(context.value(1)), "a");
  EXPECT_EQ(state.length(), 1);
  EXPECT_FALSE(assignment->solve(false, context, state));
  EXPECT_EQ(context.value(1), nullptr);
  EXPECT_EQ(state.length(), 0);
}
