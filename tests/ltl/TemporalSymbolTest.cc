// The connectives of the LTL operators and the translation of formula dags
// into negative normal form.
#include <sstream>

#include <gtest/gtest.h>

#include "support/TestModule.hh"
#include "core/memory/DagNodeSet.hh"
#include "foundation/Token.hh"
#include "ltl/LogicFormula.hh"
#include "ltl/SatSolverSymbol.hh"

namespace
{
// Checks how SatSolverSymbol turns formula dags into a LogicFormula and how its operator hooks
// behave. The fixture declares a sort and one free operator per connective, then binds these to
// the solver symbol, which recognises connectives by the bound symbols. Tests build dags from
// those operators and hand them to the symbol, reading back node numbers, a listing, or a new dag.
// Each test thus starts with eight hooks bound and modelSymbol still free.
class TemporalSymbolTest : public testing::Test
{
protected:
  TemporalSymbolTest()
  {
    formula = m.sort("Formula");
    trueOp = m.op("True", {}, formula);
    falseOp = m.op("False", {}, formula);
    notOp = m.op("~_", {formula}, formula);
    nextOp = m.op("O_", {formula}, formula);
    andOp = m.op("_/\\_", {formula, formula}, formula);
    orOp = m.op("_\\/_", {formula, formula}, formula);
    untilOp = m.op("_U_", {formula, formula}, formula);
    releaseOp = m.op("_R_", {formula, formula}, formula);
    p = m.op("p", {}, formula);
    q = m.op("q", {}, formula);
    sat = new SatSolverSymbol(Token::encode("satSolve"));
    m.add(sat, {formula}, formula);
    const std::pair<const char*, Symbol*> hooks[] = {
      {"trueSymbol", trueOp},   {"falseSymbol", falseOp}, {"notSymbol", notOp},       {"nextSymbol", nextOp},
      {"andSymbol", andOp},     {"orSymbol", orOp},       {"untilSymbol", untilOp},   {"releaseSymbol", releaseOp},
    };
    // Each binding must succeed here, because an unbound connective would make the later
    // translations meaningless.
    for (const auto& [purpose, op] : hooks)
      EXPECT_TRUE(sat->attachOpHook(purpose, op)) << purpose;
  }

  static DagNode* n(FreeSymbol* op, std::initializer_list<DagNode*> args = {}) { return TestModule::node(op, args); }

  // The formula's listing after translating the dag, or "fails".
  std::string
  translate(DagNode* d)
  {
    // A new formula and a new proposition set for each call make the numbering start at 0, so the
    // expected listings do not depend on the order of the cases.
    LogicFormula f;
    DagNodeSet propositions;
    // A result of -1 means that the dag was refused; any other result is the number of the top
    // node.
    if (sat->buildLogicFormula(f, propositions, d) == -1)
      return "fails";
    std::ostringstream s;
    f.dump(s);
    return s.str();
  }

  TestModule m;
  Sort* formula;
  FreeSymbol* trueOp;
  FreeSymbol* falseOp;
  FreeSymbol* notOp;
  FreeSymbol* nextOp;
  FreeSymbol* andOp;
  FreeSymbol* orOp;
  FreeSymbol* untilOp;
  FreeSymbol* releaseOp;
  FreeSymbol* p;
  FreeSymbol* q;
  SatSolverSymbol* sat;
};
}  // namespace

TEST_F(TemporalSymbolTest, OnlyNegativeNormalFormTranslates)
{
  struct Case
  {
    const char* what;
    DagNode* dag;
    const char* listing;
  };
  // In a listing each line is a node number and its content, with arguments before the nodes that
  // use them. For O ~ p, node 0 is the proposition, node 1 negates node 0, and node 2 is the next
  // operator, printed as @, over node 1.
  const Case cases[] = {
    {"~ True", n(notOp, {n(trueOp)}), "fails"},
    {"~ (p /\\ q)", n(notOp, {n(andOp, {n(p), n(q)})}), "fails"},
    {"~ O p", n(notOp, {n(nextOp, {n(p)})}), "fails"},
    {"a bad argument below", n(untilOp, {n(p), n(notOp, {n(notOp, {n(q)})})}), "fails"},
    {"O ~ p", n(nextOp, {n(notOp, {n(p)})}), "0\tprop0\n1\t~ 0\n2\t@ 1\n"},
    {"~ p /\\ q", n(andOp, {n(notOp, {n(p)}), n(q)}), "0\tprop0\n1\t~ 0\n2\tprop1\n3\t1 /\\ 2\n"},
    {"p R (False \\/ True)", n(releaseOp, {n(p), n(orOp, {n(falseOp), n(trueOp)})}),
     "0\tprop0\n1\tFalse\n2\tTrue\n3\t1 \\/ 2\n4\t0 R 3\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(translate(c.dag), c.listing) << c.what;
}

TEST_F(TemporalSymbolTest, EqualPropositionsShareOneIndex)
{
  LogicFormula f;
  DagNodeSet propositions;
  // p /\ p through two different dags of p; q U p names p a third time.
  DagNode* d = n(andOp, {n(p), n(p)});
  int top = sat->buildLogicFormula(f, propositions, d);
  EXPECT_EQ(propositions.size(), 1);
  // One node for p and one for the conjunction: both arguments point to the same node.
  EXPECT_EQ(f.getNrNodes(), 2);
  EXPECT_EQ(f.getArg(top, 0), f.getArg(top, 1));
  // Translating the same dag again finds the existing nodes, so the top number is unchanged and
  // the formula does not grow.
  EXPECT_EQ(sat->buildLogicFormula(f, propositions, d), top);
  EXPECT_EQ(f.getNrNodes(), 2);
  sat->buildLogicFormula(f, propositions, n(untilOp, {n(q), n(p)}));
  EXPECT_EQ(propositions.size(), 2);
  // p took index 0 above, so q gets 1. The lookup uses a fresh dag of q, which shows that
  // propositions are matched by structure and not by address.
  EXPECT_EQ(propositions.dagIndex(n(q)), 1);
  // A term that is no connective is a proposition, even the satisfiability
  // operator applied to a formula.
  LogicFormula g;
  DagNodeSet others;
  // The whole term becomes node 0; the p inside it gets no node of its own before it.
  EXPECT_EQ(sat->buildLogicFormula(g, others, n(sat, {n(p)})), 0);
  EXPECT_EQ(g.getOp(0), LogicFormula::OP_PROP);
}

TEST_F(TemporalSymbolTest, ConjunctionsNestToTheRight)
{
  Vector<DagNode*> none;
  EXPECT_EQ(TestModule::text(sat->conjunct(none)), "True");
  Vector<DagNode*> one;
  one.append(n(p));
  EXPECT_EQ(TestModule::text(sat->conjunct(one)), "p");
  Vector<DagNode*> three;
  for (FreeSymbol* s : {p, q, trueOp})
    three.append(n(s));
  // The last element is the innermost right argument, and no closing True is added: the one here
  // is the third element itself.
  EXPECT_EQ(TestModule::text(sat->conjunct(three)), "_/\\_(p, _/\\_(q, True))");
  EXPECT_EQ(TestModule::text(sat->negate(n(q))), "~_(q)");
}

TEST_F(TemporalSymbolTest, HooksBindOnce)
{
  testing::internal::CaptureStderr();
  // The fixture has bound andSymbol to andOp, so another symbol is refused, while binding the same
  // one again on the next line is accepted.
  EXPECT_FALSE(sat->attachOpHook("andSymbol", orOp));
  EXPECT_TRUE(sat->attachOpHook("andSymbol", andOp));
  EXPECT_TRUE(sat->attachOpHook("modelSymbol", p));
  EXPECT_FALSE(sat->attachOpHook("modelSymbol", q));
  EXPECT_FALSE(sat->attachOpHook("satisfiesSymbol", p));
  // A vector of length 1 counts as data whatever it holds, and this id-hook accepts none.
  EXPECT_FALSE(sat->attachIdHook("SatSolverSymbol", Vector<const char*>(1)));
  EXPECT_TRUE(sat->attachIdHook("SatSolverSymbol", Vector<const char*>()));
  std::string warnings = testing::internal::GetCapturedStderr();
  EXPECT_NE(warnings.find("failed to attach op-hook"), std::string::npos) << warnings;

  Vector<const char*> purposes;
  Vector<Symbol*> symbols;
  sat->listOpHooks(purposes, symbols);
  // Eight hooks from the fixture and modelSymbol, which is listed first although it was bound
  // last. That puts andSymbol at index 5, after model, true, false, not and next.
  ASSERT_EQ(purposes.length(), 9);
  EXPECT_STREQ(purposes[0], "modelSymbol");
  EXPECT_EQ(symbols[0], p);
  EXPECT_STREQ(purposes[1], "trueSymbol");
  EXPECT_STREQ(purposes[8], "releaseSymbol");
  EXPECT_EQ(symbols[5], andOp);
}
