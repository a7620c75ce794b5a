// The solver bridge: verdicts, assertion frames, solver variables by sort
// and name, the refusal of dags that are no SMT Boolean expression, and
// fresh variables.
#include <string>

#include <gtest/gtest.h>

#include "core/variable/VariableDagNode.hh"
#include "core/variable/VariableTerm.hh"
#include "smt/SMT.hh"
#include "SmtFixture.hh"

#if QUIVE_HAVE_CVC4

namespace
{
class VariableGeneratorTest : public SmtFixture
{
protected:
  void
  SetUp() override
  {
    SmtFixture::SetUp();
    integers = module("INTEGER");
  }

  int
  check(VariableGenerator& solver, const char* constraint)
  {
    return solver.checkDag(dag(integers, constraint));
  }

  int
  assert_(VariableGenerator& solver, const char* constraint)
  {
    return solver.assertDag(dag(integers, constraint));
  }

  VisibleModule* integers = nullptr;
};
}  // namespace

TEST_F(VariableGeneratorTest, VerdictsAndFrames)
{
  VariableGenerator solver(integers->getSMT_Info());
  EXPECT_EQ(assert_(solver, "true"), SMT_EngineWrapper::SAT);
  EXPECT_EQ(check(solver, "X:Integer > 0 and X:Integer < 2"), SMT_EngineWrapper::SAT);
  EXPECT_EQ(check(solver, "X:Integer > 0 and X:Integer < 1"), SMT_EngineWrapper::UNSAT);

  // A checked constraint is not kept; an asserted one holds until its
  // frame goes.
  solver.push();
  EXPECT_EQ(assert_(solver, "X:Integer < 0"), SMT_EngineWrapper::SAT);
  EXPECT_EQ(check(solver, "X:Integer > 0"), SMT_EngineWrapper::UNSAT);
  solver.push();
  EXPECT_EQ(assert_(solver, "false"), SMT_EngineWrapper::UNSAT);
  EXPECT_EQ(check(solver, "true"), SMT_EngineWrapper::UNSAT);
  solver.pop();
  EXPECT_EQ(check(solver, "X:Integer === -5"), SMT_EngineWrapper::SAT);
  solver.pop();
  EXPECT_EQ(check(solver, "X:Integer > 0"), SMT_EngineWrapper::SAT);

  // Clearing drops the base frame's assertions too.
  EXPECT_EQ(assert_(solver, "X:Integer === 1"), SMT_EngineWrapper::SAT);
  solver.push();
  EXPECT_EQ(check(solver, "X:Integer === 2"), SMT_EngineWrapper::UNSAT);
  solver.clearAssertions();
  EXPECT_EQ(check(solver, "X:Integer === 2"), SMT_EngineWrapper::SAT);
  // With no frame pushed, a pop is ignored rather than dropping the base.
  solver.pop();
  EXPECT_EQ(assert_(solver, "X:Integer === 3"), SMT_EngineWrapper::SAT);
  EXPECT_EQ(check(solver, "X:Integer === 2"), SMT_EngineWrapper::UNSAT);

  solver.clearAssertions();
  testing::internal::CaptureStderr();
  EXPECT_EQ(check(solver, "X:Integer * X:Integer * X:Integer + Y:Integer * Y:Integer * Y:Integer === 33"),
            SMT_EngineWrapper::SAT_UNKNOWN);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: CVC4 not able to determine satisfiability  - giving up.\n");
}

TEST_F(VariableGeneratorTest, OnlySMT_BooleanExpressionsAreTaken)
{
  struct Case
  {
    const char* constraint;
    std::string err;
  };
  const Case cases[] = {
    {"X:Integer + 1", "Warning: Expecting an SMT Boolean expression but saw but saw X:Integer + 1\n"},
    {"3", "Warning: Expecting an SMT Boolean expression but saw but saw 3\n"},
    {"X:Integer divisible 0 or true",
     "Warning: term X:Integer divisible 0 is not a valid SMT term.\n"
     "Warning: Expecting an SMT Boolean expression but saw but saw X:Integer divisible 0 or true\n"},
  };
  VariableGenerator solver(integers->getSMT_Info());
  for (const Case& c : cases)
    {
      testing::internal::CaptureStderr();
      EXPECT_EQ(check(solver, c.constraint), SMT_EngineWrapper::BAD_DAG) << c.constraint;
      EXPECT_EQ(assert_(solver, c.constraint), SMT_EngineWrapper::BAD_DAG) << c.constraint;
      EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err + c.err) << c.constraint;
    }
  // Nothing was asserted.
  EXPECT_EQ(check(solver, "true"), SMT_EngineWrapper::SAT);
}

// X:Integer and X:Real are two solver variables named X; both keep their
// values across frames for as long as the generator lives.
TEST_F(VariableGeneratorTest, VariablesBySortAndName)
{
  VisibleModule* m = module("REAL-INTEGER");
  VariableGenerator solver(m->getSMT_Info());
  EXPECT_EQ(solver.checkDag(dag(m, "X:Integer > 0 and X:Real < 0/1")), SMT_EngineWrapper::SAT);
  EXPECT_EQ(solver.checkDag(dag(m, "toReal ( X:Integer ) === X:Real and X:Real === 1/2")), SMT_EngineWrapper::UNSAT);
  EXPECT_EQ(solver.assertDag(dag(m, "X:Integer === 2")), SMT_EngineWrapper::SAT);
  EXPECT_EQ(solver.checkDag(dag(m, "toReal ( X:Integer ) === X:Real and X:Real > 2/1")), SMT_EngineWrapper::UNSAT);
  EXPECT_EQ(solver.checkDag(dag(m, "X:Real > 2/1")), SMT_EngineWrapper::SAT);
}

TEST_F(VariableGeneratorTest, FreshVariables)
{
  VariableGenerator solver(integers->getSMT_Info());
  Term* y = term(integers, "Y:Integer");
  DagNode* fresh = solver.makeFreshVariable(y, mpz_class(3));
  VariableDagNode* v = dynamic_cast<VariableDagNode*>(fresh);
  ASSERT_NE(v, nullptr);
  EXPECT_STREQ(Token::name(v->id()), "#3-Y");
  EXPECT_EQ(v->symbol(), static_cast<VariableTerm*>(y)->symbol());
  EXPECT_EQ(v->getIndex(), -1);
  // A fresh variable is a solver variable like any other.
  EXPECT_EQ(solver.assertDag(dag(integers, "#3-Y:Integer > 5")), SMT_EngineWrapper::SAT);
  Vector<DagNode*> args(2);
  args[0] = fresh;
  args[1] = dag(integers, "5");
  Symbol* less = term(integers, "X:Integer < 5")->symbol();
  EXPECT_EQ(solver.checkDag(less->createDagNode(args)), SMT_EngineWrapper::UNSAT);
  y->deepSelfDestruct();
}

#endif
