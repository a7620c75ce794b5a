// Statements: the variable checks and their warnings, nonexec handling,
// compilation, printing and the lhs dag for unification.
#include <gtest/gtest.h>

#include "support/MiniTheory.hh"
#include "core/statements/AssignmentConditionFragment.hh"
#include "core/statements/EqualityConditionFragment.hh"
#include "core/statements/Equation.hh"
#include "core/statements/RewriteConditionFragment.hh"
#include "core/statements/Rule.hh"
#include "core/statements/SortConstraint.hh"
#include "core/statements/SortTestConditionFragment.hh"
#include "foundation/Token.hh"

namespace
{
// Closes the signature but not the theory, so that each test can insert its statements first and
// close the theory itself when it needs them compiled.
class StatementTest : public testing::Test
{
protected:
  StatementTest()
  {
    s = m.sort("S");
    m.closeSortSet();
    a = m.op("a", {}, s);
    f = m.op("f", {s}, s);
    g = m.op("g", {s}, s);
    m.closeSignatureAndFixUps();
  }

  // Builds a new term on every call, so that no two statements share one.
  Term* fX() { return m.term(f, {m.var("X", s)}); }
  Term* gY() { return m.term(g, {m.var("Y", s)}); }

  MiniModule m;
  Sort* s;
  MiniSymbol* a;
  MiniSymbol* f;
  MiniSymbol* g;
};
}  // namespace

// A rhs or condition variable that nothing binds first: the statement is
// reported with the variable of smallest index; an equation or membership
// axiom becomes bad, a rule nonexec (it stays usable where the binding is
// supplied).
TEST_F(StatementTest, UnboundVariablesAreReported)
{
  // The check is made while a statement is being inserted, so capturing has to start before the
  // first of them.
  testing::internal::CaptureStderr();
  Equation* e = m.eq(fX(), gY());
  Rule* r = m.rl(fX(), gY());
  // Neither Z nor Y is bound by the left-hand side or by an equality test. Z comes first, so the
  // warning names it and says nothing of Y.
  SortConstraint* sc = m.mb(fX(), s, {new EqualityConditionFragment(m.var("Z", s), m.var("Y", s))});
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err,
            "Warning: <automatic>: variable Y:S is used before it is bound in equation:\n"
            "eq f(X:S) = g(Y:S) .\n"
            "Warning: <automatic>: variable Y:S is used before it is bound in rule:\n"
            "rl f(X:S) => g(Y:S) .\n"
            "Warning: <automatic>: variable Z:S is used before it is bound in membership axiom:\n"
            "cmb f(X:S) : S if Z:S = Y:S .\n");
  EXPECT_TRUE(e->isBad());
  EXPECT_FALSE(e->isNonexec());
  EXPECT_FALSE(r->isBad());
  EXPECT_TRUE(r->isNonexec());
  EXPECT_TRUE(sc->isBad());
}

TEST_F(StatementTest, BindingsFromTheConditionAndNonexecStatementsAreNotReported)
{
  testing::internal::CaptureStderr();
  // The assignment matches Y against the value of X, which f(X) has already bound, so Y is bound
  // by the time the right-hand side is built.
  Equation* bound = m.eq(fX(), gY(), {new AssignmentConditionFragment(m.var("Y", s), m.var("X", s))});
  // Built by hand, because the nonexec mark has to be set before insertion, where the variables
  // are checked.
  Equation* nonexec = new Equation(-1, fX(), gY());
  nonexec->setNonexec();
  m.insertEquation(nonexec);
  // Y is the pattern of the rewrite condition and gets its binding from a term reached from X.
  Rule* viaRewrite = m.rl(fX(), gY(), {new RewriteConditionFragment(m.var("X", s), m.var("Y", s))});
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(bound->isBad());
  EXPECT_FALSE(nonexec->isBad());
  EXPECT_FALSE(viaRewrite->isNonexec());
}

TEST_F(StatementTest, PrintedInTheLayoutOfTheModuleSyntax)
{
  // The last argument makes this an owise equation. Its attributes share one pair of brackets,
  // with owise before the label.
  Equation* owise = new Equation(Token::encode("l1"), fX(), m.term(a), true);
  m.insertEquation(owise);
  // The label -1 means there is none, so just the variant attribute is printed.
  Equation* variant = new Equation(-1, m.term(g, {m.term(a)}), m.term(a));
  variant->setVariant();
  m.insertEquation(variant);
  Rule* conditional = m.rl(fX(), gY(),
                           {new RewriteConditionFragment(m.var("X", s), m.var("Y", s)),
                            new SortTestConditionFragment(m.var("Y", s), s)});
  SortConstraint* membership = m.mb(m.term(a), s, {new EqualityConditionFragment(m.term(a), m.term(a))});
  struct Case
  {
    const PreEquation* statement;
    const char* text;
  };
  const Case cases[] = {
    {owise, "eq f(X:S) = a [owise label l1] ."},
    {variant, "eq g(a) = a [variant] ."},
    {conditional, "crl f(X:S) => g(Y:S) if X:S => Y:S /\\ Y:S : S ."},
    {membership, "cmb a : S if a = a ."},
  };
  for (const Case& k : cases)
    {
      std::ostringstream out;
      out << k.statement;
      EXPECT_EQ(out.str(), k.text);
    }
}

TEST_F(StatementTest, CompilationRunsOnceAndSetsTheFastVariableCount)
{
  // X occurs on both sides but is one variable, so the count checked below is 1.
  Equation* plain = m.eq(m.term(f, {m.term(g, {m.var("X", s)})}), m.var("X", s));
  Equation* conditional =
    m.eq(fX(), m.var("X", s), {new EqualityConditionFragment(m.var("X", s), m.term(a))});
  Equation* lazy = new Equation(-1, m.term(g, {m.var("X", s)}), m.term(a));
  m.insertEquation(lazy);
  // Closing the theory compiles the inserted statements, so they must be in place before it.
  m.closeTheory();
  EXPECT_TRUE(plain->isCompiled());
  EXPECT_EQ(plain->fastNrVariables(), plain->getNrProtectedVariables());
  EXPECT_EQ(plain->fastNrVariables(), 1);
  // A conditional equation gets -1 and not its number of variables, which keeps it off the fast
  // path.
  EXPECT_EQ(conditional->fastNrVariables(), -1);
  LhsAutomaton* automaton = plain->getLhsAutomaton();
  // A second compilation would build another automaton; the pointer kept above shows that none was
  // made.
  plain->compile(false);  // already compiled: nothing happens
  EXPECT_EQ(plain->getLhsAutomaton(), automaton);
  // The equations need a slot for X, so no smaller substitution would do.
  EXPECT_GE(m.getMinimumSubstitutionSize(), 1);
}

TEST_F(StatementTest, LhsDagForUnificationIsMadeOnceAndWarnsWhenUnsupported)
{
  // The term f(a) has no variables, so its dag can be made without support for unification under
  // f, and no warning is given.
  Equation* ground = m.eq(m.term(f, {m.term(a)}), m.term(a));
  Equation* open = m.eq(fX(), m.var("X", s));
  m.closeTheory();
  testing::internal::CaptureStderr();
  DagNode* d = ground->lhsDagForUnification();
  // The dag is kept in the equation, so the second call must return the same pointer.
  EXPECT_EQ(ground->lhsDagForUnification(), d);
  EXPECT_EQ(MiniModule::text(d), "f(a)");
  EXPECT_TRUE(d->isGround());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  // One capture covers both calls. The two warnings appear once, because the second call returns
  // the stored dag without building it again.
  testing::internal::CaptureStderr();
  DagNode* o = open->lhsDagForUnification();
  EXPECT_EQ(open->lhsDagForUnification(), o);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: Term f(X:S) is non-ground and unification for its top symbol is not currently supported.\n"
            "Warning: <automatic>: lefthand side of eq f(X:S) = X:S . contains function symbols with nonvariable "
            "arguments that are not supported by unification.\n");
  open->reset();  // lets go of the dag
  testing::internal::CaptureStderr();
  // With the stored dag gone, the call builds a new one and warns again. The result is not null
  // even though unification does not support the term.
  EXPECT_NE(open->lhsDagForUnification(), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
}
