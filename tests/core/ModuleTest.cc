// The module's closing stages, the offering of statements to symbols, the
// collapse advisory and late symbols.
#include <gtest/gtest.h>

#include "support/MiniTheory.hh"
#include "core/statements/Equation.hh"
#include "core/stackmachine/Instruction.hh"
#include "core/statements/Rule.hh"
#include "core/statements/SortConstraint.hh"
#include "foundation/Diagnostics.hh"
#include "foundation/Token.hh"

namespace
{
// Takes modules through their closing stages and looks at which symbols end up holding which
// statements. Most tests start with signature(), which stops once the fix-ups are closed; they
// then insert statements and call closeTheory(), after which the symbols' tables can be checked.
// The tests about the stages themselves, and about a symbol arriving before the fix-ups, build
// their own sorts instead. Late symbols are checked for having caught up with the stages the
// module has already passed.
class ModuleTest : public testing::Test
{
protected:
  void
  signature()
  {
    s = m.sort("S");
    t = m.sort("T");
    m.subsort(t, s);
    m.closeSortSet();
    a = m.op("a", {}, s);
    f = m.op("f", {s}, s);
    i = m.op("i", {s}, s);
    // Lets a term headed by i match as its argument, which is what sends left-hand sides with i on
    // top to other symbols too.
    i->setCollapses();
    m.closeSignatureAndFixUps();
  }

  MiniModule m;
  Sort* s;
  Sort* t;
  MiniSymbol* a;
  MiniSymbol* f;
  MiniSymbol* i;
};
}  // namespace

TEST_F(ModuleTest, StagesComeInOrder)
{
  EXPECT_EQ(m.getStatus(), Module::MODULE_OPEN);
  s = m.sort("S");
  m.closeSortSet();
  EXPECT_EQ(m.getStatus(), Module::SORTS_DONE);
  EXPECT_EQ(m.getConnectedComponents().length(), 1);
  EXPECT_EQ(m.getSorts().length(), 2);  // with the kind's error sort
  m.closeSignature();
  EXPECT_EQ(m.getStatus(), Module::SIGNATURE_DONE);
  m.closeFixUps();
  EXPECT_EQ(m.getStatus(), Module::FIXUPS_DONE);
  m.closeTheory();
  EXPECT_EQ(m.getStatus(), Module::THEORY_DONE);
  // One substitution slot is the minimum, even for a module without statements.
  EXPECT_EQ(m.getMinimumSubstitutionSize(), 1);
  m.compileStackMachine();
  EXPECT_EQ(m.getStatus(), Module::STACK_MACHINE_DONE);
}

// A lhs that may collapse, or a variable, goes to every symbol that accepts
// it; other statements only to their top symbol.
TEST_F(ModuleTest, StatementsGoToTheSymbolsThatMayApplyThem)
{
  signature();
  testing::internal::CaptureStderr();
  // Since i(f(X)) may collapse to f(X), the equation is offered to i and accepted by f as well,
  // but not by a.
  Equation* collapsing = m.eq(m.term(i, {m.term(f, {m.var("X", s)})}), m.term(a));
  Rule* anywhere = m.rl(m.var("Y", s), m.term(a));
  // Inserted after the collapsing equation, so it comes second in f's table.
  Equation* local = m.eq(m.term(f, {m.term(a)}), m.term(a));
  m.closeTheory();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Advisory: <automatic>: collapse at top of i(f(X:S)) may cause it to match more than you expect.\n");
  EXPECT_EQ(i->getEquations().length(), 1);
  EXPECT_EQ(f->getEquations().length(), 2);
  EXPECT_EQ(f->getEquations()[0], collapsing);
  EXPECT_EQ(f->getEquations()[1], local);
  EXPECT_EQ(a->getEquations().length(), 0);
  EXPECT_EQ(a->getRules().length(), 1);
  EXPECT_EQ(a->getRules()[0], anywhere);
  EXPECT_EQ(f->getRules().length(), 1);
  EXPECT_GE(m.getMinimumSubstitutionSize(), 1);
}

TEST_F(ModuleTest, TheCollapseAdvisoryCanBeSwitchedOff)
{
  signature();
  // A global switch, so it has to be set back below, or later tests in the same run would miss
  // their advisories.
  advisoryEnabled = false;
  testing::internal::CaptureStderr();
  m.eq(m.term(i, {m.var("X", s)}), m.term(a));
  m.closeTheory();
  advisoryEnabled = true;
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // Here i(X) may collapse to the bare variable X, which a can match; with i(f(X)) in the test
  // above, a got nothing.
  EXPECT_EQ(a->getEquations().length(), 1);
}

TEST_F(ModuleTest, NonexecEquationsAndAxiomsAreNotOfferedButNonexecRulesAre)
{
  signature();
  // Made by hand and not through m.eq, so that the nonexec flag is set before the module receives
  // the statement.
  Equation* e = new Equation(-1, m.term(f, {m.var("X", s)}), m.term(a));
  e->setNonexec();
  m.insertEquation(e);
  SortConstraint* sc = new SortConstraint(-1, m.term(a), t);
  sc->setNonexec();
  m.insertSortConstraint(sc);
  Rule* r = new Rule(-1, m.term(f, {m.var("X", s)}), m.term(a));
  r->setNonexec();
  m.insertRule(r);
  m.closeTheory();
  EXPECT_EQ(f->getEquations().length(), 0);
  EXPECT_EQ(a->getSortConstraints().length(), 0);
  ASSERT_EQ(f->getRules().length(), 1);
  // Preprocessed all the same: the sides carry their sorts.
  EXPECT_EQ(e->getLhs()->getSort(), s);
  EXPECT_EQ(sc->getLhs()->getSort(), s);
}

TEST_F(ModuleTest, LateSymbolsGoThroughTheStagesPassed)
{
  signature();
  Vector<Sort*> range(1);
  range[0] = s;
  // Z has sort T, while the late constant is declared with the larger sort S, so this constraint
  // must not reach it.
  m.insertSortConstraint(new SortConstraint(-1, m.var("Z", t), t));
  m.rl(m.var("Y", s), m.term(a));
  m.rl(m.term(f, {m.var("X", s)}), m.term(a));
  m.closeTheory();

  MiniSymbol* late = new MiniSymbol(Token::encode("late"), 0);
  // The vector holds the argument sorts followed by the result sort; with length 1 it declares a
  // constant of sort S.
  late->addOpDeclaration(range, true);
  // The theory is already closed, so this call itself must give the symbol its index, compile its
  // declarations and offer it the existing statements.
  m.insertLateSymbol(late);
  EXPECT_EQ(m.getSymbols()[late->getIndexWithinModule()], late);
  EXPECT_FALSE(late->getSortDiagram().empty());  // declarations compiled
  EXPECT_EQ(late->getRules().length(), 1);  // only the variable-headed rule
  EXPECT_EQ(late->getSortConstraints().length(), 0);  // cannot have sort T
}

TEST_F(ModuleTest, LateSymbolOfAnOpenSignatureIsOnlyAppended)
{
  s = m.sort("S");
  m.closeSortSet();
  m.closeSignature();
  MiniSymbol* late = new MiniSymbol(Token::encode("late"), 0);
  Vector<Sort*> range(1);
  range[0] = s;
  late->addOpDeclaration(range, true);
  // The fix-ups are still open, so the symbol just joins the list; its sort diagram is filled by
  // the closing calls that follow.
  m.insertLateSymbol(late);
  EXPECT_EQ(m.getSymbols().length(), 1);
  EXPECT_TRUE(late->getSortDiagram().empty());
  m.closeFixUps();
  m.closeTheory();
  EXPECT_FALSE(late->getSortDiagram().empty());
}

TEST_F(ModuleTest, StackMachineCompilationRunsOnce)
{
  signature();
  Equation* e = m.eq(m.term(f, {m.var("X", s)}), m.var("X", s));
  m.closeTheory();
  // Closing the theory generates no instructions; they come with compileStackMachine().
  EXPECT_EQ(e->getInstructionSequence(), nullptr);
  m.compileStackMachine();
  Instruction* code = e->getInstructionSequence();
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->getOpCode(), Instruction::RETURN);  // the rhs is a variable
  m.compileStackMachine();
  // The same pointer shows that the second call built nothing new, so code already handed out
  // stays in use.
  EXPECT_EQ(e->getInstructionSequence(), code);
}
