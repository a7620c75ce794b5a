// Free dag nodes in unification and instantiation: ground sorts, solved
// forms with the occurs check and purification of aliens, instances, and
// whole problems run to their order-sorted unifiers; random problems
// checked against a reference unification.
#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "AlienTheory.hh"
#include "support/TestModule.hh"
#include "UnificationDriver.hh"
#include "core/sorts/ConnectedComponent.hh"
#include "core/unification/NarrowingVariableInfo.hh"
#include "core/unification/UnificationSubproblem.hh"
#include "core/variable/VariableDagNode.hh"
#include "core/variable/VariableSymbol.hh"
#include "foundation/Token.hh"

namespace
{
std::string
text(const DagNode* d)
{
  return TestModule::text(d);
}

template<class Body>
std::string
captureStderr(Body body)
{
  testing::internal::CaptureStderr();
  body();
  return testing::internal::GetCapturedStderr();
}

std::vector<int>
members(const NatSet& set)
{
  return std::vector<int>(set.begin(), set.end());
}

// One sort S; constants a, b, c; g, f, h and k of arities 1 to 4; lazy
// with its second argument lazy; aliens p (unifiable), q (outside
// unification) and r (whose solver refuses variables).
struct FreeUnificationTest : testing::Test
{
  TestModule m;
  Sort* s = m.sort("S");
  FreeSymbol* a = m.op("a", {}, s);
  FreeSymbol* b = m.op("b", {}, s);
  FreeSymbol* c = m.op("c", {}, s);
  FreeSymbol* g = m.op("g", {s}, s);
  FreeSymbol* f = m.op("f", {s, s}, s);
  FreeSymbol* h = m.op("h", {s, s, s}, s);
  FreeSymbol* k = m.op("k", {s, s, s, s}, s);
  FreeSymbol* lazy = m.op("lazy", {s, s}, s, {1, 0});
  AlienSymbol* p = alien("p");
  AlienSymbol* q = alien("q");
  AlienSymbol* r = alien("r");
  std::unique_ptr<UnificationDriver> driver;

  FreeUnificationTest()
  {
    q->supportsUnification = false;
    r->refusesVariables = true;
    m.close();
    newProblem();
  }

  AlienSymbol*
  alien(const char* name)
  {
    AlienSymbol* x = new AlienSymbol(name, 1);
    m.module()->insertSymbol(x);
    Vector<Sort*> domainAndRange;
    domainAndRange.append(s);
    domainAndRange.append(s);
    x->addOpDeclaration(domainAndRange, true);
    return x;
  }

  // A new problem over X, Y, Z and W, of sort S.
  void
  newProblem()
  {
    driver = std::make_unique<UnificationDriver>(m.module());
    for (const char* name : {"X", "Y", "Z", "W"})
      driver->variable(name, s);
  }

  DagNode* dag(const std::string& t) { return driver->parse(t); }

  // The bound slots of the raw solved form, "X=t" for problem variables
  // and "#i=t" for fresh ones; "fail" when some equation failed.
  std::string
  solvedForm()
  {
    if (!driver->isSolvable())
      return "fail";
    UnificationContext& context = driver->getContext();
    const char* names[] = {"X", "Y", "Z", "W"};
    std::string result;
    for (int i = 0; i < context.getActiveLength(); ++i)
      {
        if (DagNode* d = context.value(i))
          result += (result.empty() ? "" : " ") + (i < 4 ? std::string(names[i]) : "#" + std::to_string(i - 3))
                    + "=" + text(d);
      }
    return result;
  }

  std::string
  solve(const std::vector<std::pair<std::string, std::string>>& equations)
  {
    newProblem();
    for (auto& [lhs, rhs] : equations)
      driver->equation(lhs, rhs);
    EXPECT_TRUE(driver->start());
    return solvedForm();
  }
};
}  // namespace

TEST_F(FreeUnificationTest, GroundSubtermsAreSortedAndUnsupportedTheoriesStopTheWalk)
{
  struct Case
  {
    const char* term;
    int answer;
    const char* warning;
  };
  const Case cases[] = {
    {"a", DagNode::GROUND_SORTS_DONE, ""},
    {"f(a, g(b))", DagNode::GROUND_SORTS_DONE, ""},
    {"k(a, b, c, g(a))", DagNode::GROUND_SORTS_DONE, ""},
    {"f(X, g(b))", DagNode::NOT_GROUND, ""},
    {"h(X, q(Y), g(a))", DagNode::UNIFICATION_UNSUPPORTED,
     "Warning: Term q(Y:S) is non-ground and unification for its top symbol is not currently supported.\n"},
  };
  for (const Case& t : cases)
    {
      DagNode* d = dag(t.term);
      int answer = -1;
      std::string err = captureStderr([&] { answer = d->computeGroundSubtermSorts(); });
      EXPECT_EQ(answer, t.answer) << t.term;
      EXPECT_EQ(err, t.warning) << t.term;
      bool ground = t.answer == DagNode::GROUND_SORTS_DONE;
      EXPECT_EQ(d->isGround(), ground) << t.term;
      EXPECT_EQ(d->getSort(), ground ? s : nullptr) << t.term;
    }
  // Arguments before the unsupported one are prepared, later ones are not
  // visited; a non-ground node's ground arguments are sorted.
  DagNode* d = dag("h(g(a), q(Y), g(b))");
  captureStderr([&] { d->computeGroundSubtermSorts(); });
  FreeDagNode* n = static_cast<FreeDagNode*>(d);
  EXPECT_TRUE(n->getArgument(0)->isGround());
  EXPECT_FALSE(n->getArgument(2)->isGround());
  EXPECT_EQ(n->getArgument(2)->getSortIndex(), Sort::SORT_UNKNOWN);
  DagNode* e = dag("f(X, g(b))");
  e->computeGroundSubtermSorts();
  EXPECT_EQ(static_cast<FreeDagNode*>(e)->getArgument(1)->getSort(), s);
  EXPECT_EQ(e->getSortIndex(), Sort::SORT_UNKNOWN);
}

TEST_F(FreeUnificationTest, SolvedFormsDecomposeCheckOccurrencesAndFollowBindings)
{
  struct Case
  {
    std::vector<std::pair<std::string, std::string>> equations;
    const char* solved;
  };
  const Case cases[] = {
    {{{"f(X, Y)", "f(a, g(Z))"}}, "X=a Y=g(Z:S)"},
    {{{"X", "f(Y, a)"}}, "X=f(Y:S, a)"},
    {{{"k(X, Y, Z, W)", "k(a, b, g(W), c)"}}, "X=a Y=b Z=g(W:S) W=c"},
    {{{"f(X, Y)", "f(Y, X)"}}, "X=Y:S"},
    {{{"X", "g(b)"}, {"g(Y)", "X"}}, "X=g(b) Y=b"},
    {{{"X", "Y"}, {"f(Z, a)", "X"}}, "X=Y:S Y=f(Z:S, a)"},
    // Failures: a clash of free symbols, a clash through a binding, the
    // occurs check directly, deep down and through a chain of variables.
    {{{"g(X)", "f(a, b)"}}, "fail"},
    {{{"f(X, X)", "f(a, b)"}}, "fail"},
    {{{"X", "a"}, {"g(Y)", "X"}}, "fail"},
    {{{"f(X, g(X))", "X"}}, "fail"},
    {{{"X", "g(h(a, b, k(a, b, c, X)))"}}, "fail"},
    {{{"X", "Y"}, {"f(Y, a)", "X"}}, "fail"},
  };
  for (const Case& t : cases)
    EXPECT_EQ(solve(t.equations), t.solved) << t.equations[0].first << " =? " << t.equations[0].second;

  // A node that passes the occurs check unchanged is bound itself.
  newProblem();
  DagNode* node = dag("f(Y, a)");
  driver->equation(dag("X"), node);
  ASSERT_TRUE(driver->start());
  EXPECT_EQ(driver->getContext().value(0), node);
  EXPECT_EQ(driver->getContext().getVariableDagNode(0), dag("X"));
}

// Aliens below the node are replaced by fresh variables of their
// position's kind, each unified with its alien; the copy is made from the
// first replaced argument on and is what the variable is bound to.
TEST_F(FreeUnificationTest, AliensArePurifiedBeforeABinding)
{
  struct Case
  {
    const char* lhs;
    const char* rhs;
    const char* solved;
  };
  const Case cases[] = {
    {"X", "f(p(Z), Y)", "X=f(#1:[S], Y:S) #1=p(Z:S)"},
    {"h(Y, p(a), p(Z))", "X", "X=h(Y:S, #1:[S], #2:[S]) #1=p(a) #2=p(Z:S)"},
    {"X", "g(f(Y, f(p(Z), W)))", "X=g(f(Y:S, f(#1:[S], W:S))) #1=p(Z:S)"},
    // The occurs check goes on after the first replacement.
    {"X", "f(p(Z), X)", "fail"},
    {"X", "f(p(Z), g(X))", "fail"},
    // An alien that cannot be unified with its fresh variable fails the
    // binding, wherever it stands.
    {"X", "f(r(Z), Y)", "fail"},
    {"X", "h(p(a), Y, r(Z))", "fail"},
  };
  for (const Case& t : cases)
    EXPECT_EQ(solve({{t.lhs, t.rhs}}), t.solved) << t.lhs << " =? " << t.rhs;

  solve({{"X", "f(p(Z), Y)"}});
  UnificationContext& context = driver->getContext();
  VariableDagNode* fresh = static_cast<VariableDagNode*>(static_cast<FreeDagNode*>(context.value(0))->getArgument(0));
  EXPECT_EQ(fresh->getIndex(), 4);
  EXPECT_EQ(context.getVariableDagNode(4), fresh);
  EXPECT_EQ(context.getFreshVariableSort(0), s->getKind()->getSort(Sort::ERROR_SORT));
  EXPECT_EQ(context.getVariableDagNode(0), dag("X"));
}

TEST_F(FreeUnificationTest, InstancesShareWhatDoesNotChange)
{
  // X |-> b and Y |-> g(Z); Z and W are unbound.
  Substitution substitution(4);
  substitution.bind(0, dag("b"));
  substitution.bind(1, dag("g(Z)"));
  for (int i : {0, 1})
    substitution.value(i)->computeGroundSubtermSorts();
  struct Case
  {
    const char* term;
    const char* instance;
    bool ground;
  };
  const Case cases[] = {
    {"f(X, a)", "f(b, a)", true},
    {"k(a, X, g(X), b)", "k(a, b, g(b), b)", true},
    {"h(a, Y, X)", "h(a, g(Z:S), b)", false},
    {"k(Z, Y, W, X)", "k(Z:S, g(Z:S), W:S, b)", false},
    {"f(Z, W)", nullptr, false},
    {"g(a)", nullptr, false},
  };
  for (const Case& t : cases)
    {
      DagNode* d = dag(t.term);
      d->computeGroundSubtermSorts();
      DagNode* instance = d->instantiate(substitution);
      if (t.instance == nullptr)
        {
          EXPECT_EQ(instance, nullptr) << t.term;
          continue;
        }
      ASSERT_NE(instance, nullptr) << t.term;
      EXPECT_EQ(text(instance), t.instance);
      EXPECT_EQ(instance->isGround(), t.ground) << t.term;
      EXPECT_EQ(instance->getSort(), t.ground ? s : nullptr) << t.term;
      // Arguments that do not change are shared.
      FreeDagNode* from = static_cast<FreeDagNode*>(d);
      FreeDagNode* to = static_cast<FreeDagNode*>(instance);
      for (int i = 0; i < from->getArity(); ++i)
        {
          if (from->getArgument(i)->isGround() || from->getArgument(i)->instantiate(substitution) == nullptr)
            {
              EXPECT_EQ(to->getArgument(i), from->getArgument(i)) << t.term << " argument " << i;
            }
        }
    }
  // Arguments flagged ground are not looked into.
  DagNode* flagged = dag("f(X, a)");
  static_cast<FreeDagNode*>(flagged)->getArgument(0)->setGround();
  flagged->computeGroundSubtermSorts();
  EXPECT_EQ(flagged->instantiate(substitution), nullptr);
}

TEST_F(FreeUnificationTest, EagerPositionsTakeEagerCopiesAndReplacementsAlwaysCopy)
{
  Substitution substitution(4);
  substitution.bind(0, dag("b"));
  Vector<DagNode*> eagerCopies(4);
  eagerCopies[0] = dag("c");
  // lazy's first argument is eager, its second lazy; f is eager throughout.
  EXPECT_EQ(text(dag("lazy(X, X)")->instantiateWithEagerCopies(substitution, eagerCopies)), "lazy(c, b)");
  EXPECT_EQ(text(dag("f(X, lazy(X, X))")->instantiateWithEagerCopies(substitution, eagerCopies)), "f(c, lazy(c, b))");
  EXPECT_EQ(dag("f(Z, a)")->instantiateWithEagerCopies(substitution, eagerCopies), nullptr);

  struct Case
  {
    const char* term;
    int argIndex;
    bool withEagerCopies;
    const char* result;
  };
  const Case cases[] = {
    {"h(X, Y, X)", 1, false, "h(b, a, b)"},
    {"lazy(X, X)", 1, true, "lazy(c, a)"},
    {"lazy(X, X)", 0, true, "lazy(a, b)"},
    {"lazy(X, X)", 1, false, "lazy(b, a)"},
    {"k(Z, a, X, W)", 3, false, "k(Z:S, a, b, a)"},
    {"f(a, b)", 0, false, "f(a, b)"},
  };
  for (const Case& t : cases)
    {
      DagNode* d = dag(t.term);
      d->computeGroundSubtermSorts();
      DagNode* copy =
        d->instantiateWithReplacement(substitution, t.withEagerCopies ? &eagerCopies : nullptr, t.argIndex, dag("a"));
      ASSERT_NE(copy, nullptr);
      EXPECT_NE(copy, d);
      EXPECT_EQ(text(copy), t.result) << t.term;
      EXPECT_EQ(copy->getFlags() & ~DagNode::CALL_DTOR, 0) << t.term;
      EXPECT_EQ(copy->getSortIndex(), Sort::SORT_UNKNOWN) << t.term;
    }
  // Ground arguments are shared.
  DagNode* d = dag("h(g(a), X, Y)");
  d->computeGroundSubtermSorts();
  FreeDagNode* copy = static_cast<FreeDagNode*>(d->instantiateWithReplacement(substitution, nullptr, 2, dag("c")));
  EXPECT_EQ(copy->getArgument(0), static_cast<FreeDagNode*>(d)->getArgument(0));
}

TEST_F(FreeUnificationTest, VariablesAreCollectedAndIndexedBelowGroundParts)
{
  DagNode* d = dag("h(W, g(Y), f(a, X))");
  NatSet occurs;
  d->insertVariables(occurs);
  EXPECT_EQ(members(occurs), (std::vector<int>{0, 1, 3}));

  // A part flagged ground is skipped, whatever it holds.
  static_cast<FreeDagNode*>(d)->getArgument(1)->setGround();
  NatSet skipping;
  d->insertVariables(skipping);
  EXPECT_EQ(members(skipping), (std::vector<int>{0, 3}));

  // Indexing for narrowing: variables numbered from the base in order of
  // first occurrence; variable-free arguments flagged ground.
  VariableDagNode* x = new VariableDagNode(static_cast<VariableDagNode*>(dag("X"))->symbol(), Token::encode("X"), -1);
  VariableDagNode* y = new VariableDagNode(static_cast<VariableDagNode*>(dag("Y"))->symbol(), Token::encode("Y"), -1);
  FreeDagNode* top = static_cast<FreeDagNode*>(TestModule::node(h, {y, TestModule::node(g, {TestModule::node(a)}), x}));
  NarrowingVariableInfo info;
  EXPECT_FALSE(top->indexVariables(info, 10));
  EXPECT_EQ(y->getIndex(), 10);
  EXPECT_EQ(x->getIndex(), 11);
  EXPECT_TRUE(top->getArgument(1)->isGround());
  EXPECT_FALSE(top->isGround());
  DagNode* ground = dag("k(a, b, g(c), a)");
  EXPECT_TRUE(ground->indexVariables(info, 0));
  EXPECT_TRUE(static_cast<FreeDagNode*>(ground)->getArgument(2)->isGround());
  EXPECT_FALSE(ground->isGround());
  EXPECT_EQ(info.getNrVariables(), 2);
}

namespace
{
// Sorts Top > A, B > C, D (C and D each below both A and B); a : C, b : A,
// f : Top Top -> Top and A A -> A, g : Top -> Top.
struct OrderSortedTest : testing::Test
{
  TestModule m;
  Sort* top = m.sort("Top");
  Sort* sa = m.sort("A");
  Sort* sb = m.sort("B");
  Sort* sc = m.sort("C");
  Sort* sd = m.sort("D");

  OrderSortedTest()
  {
    m.subsort(sa, top);
    m.subsort(sb, top);
    for (Sort* lower : {sc, sd})
      {
        m.subsort(lower, sa);
        m.subsort(lower, sb);
      }
    m.op("a", {}, sc);
    m.op("b", {}, sa);
    FreeSymbol* f = m.op("f", {top, top}, top);
    Vector<Sort*> aaa;
    for (int i = 0; i < 3; ++i)
      aaa.append(sa);
    f->addOpDeclaration(aaa, true);
    m.op("g", {top}, top);
    m.close();
  }

  Sort*
  sortNamed(char name)
  {
    switch (name)
      {
      case 'T':
        return top;
      case 'A':
        return sa;
      case 'B':
        return sb;
      case 'C':
        return sc;
      default:
        return sd;
      }
  }

  // Variables "X:A" etc. in index order, then equations.
  std::vector<std::string>
  unifiers(const std::vector<const char*>& variables, const std::vector<std::pair<const char*, const char*>>& equations)
  {
    UnificationDriver driver(m.module());
    for (const char* v : variables)
      driver.variable(std::string(v, 1).c_str(), sortNamed(v[2]));
    for (auto& [lhs, rhs] : equations)
      driver.equation(lhs, rhs);
    EXPECT_TRUE(driver.start());
    return driver.allUnifiers();
  }
};
}  // namespace

TEST_F(OrderSortedTest, UnifiersTakeEachMaximalSortAssignmentInTurn)
{
  struct Case
  {
    std::vector<const char*> variables;
    std::vector<std::pair<const char*, const char*>> equations;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
    // Nothing left unbound: no fresh variables.
    {{"X:A"}, {{"X", "a"}}, {"X |-> a"}},
    // A variable meets one of a subsort: both become one of the subsort.
    {{"X:T", "Y:A"}, {{"X", "Y"}}, {"X |-> #1:A, Y |-> #1:A"}},
    // Two incomparable maximal sorts below both: one unifier each, in the
    // order the sort encodings are enumerated.
    {{"X:A", "Y:B"}, {{"X", "Y"}}, {"X |-> #1:C, Y |-> #1:C", "X |-> #1:D, Y |-> #1:D"}},
    // Fresh variables in slot order, each of its maximal sort.
    {{"X:T", "Y:A", "Z:B"}, {{"X", "f(Y, Z)"}}, {"X |-> f(#1:A, #2:B), Y |-> #1:A, Z |-> #2:B"}},
    // The declaration A A -> A is needed: the arguments are cut down to A.
    {{"X:A", "Y:T", "Z:T"}, {{"X", "f(Y, Z)"}}, {"X |-> f(#1:A, #2:A), Y |-> #1:A, Z |-> #2:A"}},
    // Two independent choices: the later slot changes fastest.
    {{"X:A", "Y:B", "Z:A", "W:B"},
     {{"X", "Y"}, {"Z", "W"}},
     {"X |-> #1:C, Y |-> #1:C, Z |-> #2:C, W |-> #2:C", "X |-> #1:C, Y |-> #1:C, Z |-> #2:D, W |-> #2:D",
      "X |-> #1:D, Y |-> #1:D, Z |-> #2:C, W |-> #2:C", "X |-> #1:D, Y |-> #1:D, Z |-> #2:D, W |-> #2:D"}},
    // No well-sorted instance.
    {{"X:C"}, {{"X", "b"}}, {}},
    {{"X:A", "Y:T"}, {{"X", "g(Y)"}}, {}},
    // Not unifiable at all: the occurs check, and a cycle found after the
    // decomposition.
    {{"X:T", "Y:T"}, {{"X", "f(X, Y)"}}, {}},
    {{"X:T", "Y:T"}, {{"X", "g(Y)"}, {"Y", "g(X)"}}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(unifiers(c.variables, c.equations), c.expected) << c.equations[0].first << " =? " << c.equations[0].second;
}

TEST_F(OrderSortedTest, ACycleIsFoundAfterTheDecompositionSucceeds)
{
  UnificationDriver driver(m.module());
  driver.variable("X", top);
  driver.variable("Y", top);
  driver.variable("Z", top);
  driver.equation("X", "f(Y, Z)");
  driver.equation("Z", "g(X)");
  ASSERT_TRUE(driver.start());
  ASSERT_TRUE(driver.isSolvable());
  EXPECT_EQ(text(driver.getContext().value(0)), "f(Y:Top, Z:Top)");
  EXPECT_EQ(text(driver.getContext().value(2)), "g(X:Top)");
  EXPECT_FALSE(driver.getPending().solve(true, driver.getContext()));
  // The failed cycle leaves the solved form as it was.
  EXPECT_EQ(text(driver.getContext().value(2)), "g(X:Top)");
}

TEST_F(OrderSortedTest, AnAcyclicSolvedFormIsMadeIdempotent)
{
  UnificationDriver driver(m.module());
  for (const char* name : {"X", "Y", "Z", "W"})
    driver.variable(name, top);
  driver.equation("X", "f(Y, a)");
  driver.equation("Y", "g(Z)");
  driver.equation("Z", "f(W, W)");
  ASSERT_TRUE(driver.start());
  EXPECT_EQ(text(driver.getContext().value(0)), "f(Y:Top, a)");
  ASSERT_TRUE(driver.getPending().solve(true, driver.getContext()));
  EXPECT_EQ(text(driver.getContext().value(0)), "f(g(f(W:Top, W:Top)), a)");
  EXPECT_EQ(text(driver.getContext().value(1)), "g(f(W:Top, W:Top))");
  EXPECT_FALSE(driver.getPending().solve(false, driver.getContext()));
}

namespace
{
// A free operator whose theory claims clashes; its solver only writes down
// the equations it is given and has no solution.
class ClaimingSymbol : public FreeSymbol
{
public:
  ClaimingSymbol(const char* name, std::string& log) : FreeSymbol(Token::encode(name), 1), log(log) {}

  bool canResolveTheoryClash() override { return true; }

  UnificationSubproblem*
  makeUnificationSubproblem(int) override
  {
    struct Recorder : UnificationSubproblem
    {
      std::string& log;
      explicit Recorder(std::string& log) : log(log) {}
      void
      addUnification(DagNode* lhs, DagNode* rhs, bool marked, UnificationContext&) override
      {
        log += text(lhs) + " =? " + text(rhs) + (marked ? "!" : "") + "; ";
      }
    };
    return new Recorder(log);
  }

private:
  std::string& log;
};
}  // namespace

// X |-> p(Y), Y |-> p(X) passes the occurs check but is a cycle; it is
// broken first by handing X's binding back to p's theory, then Y's.
TEST(FreeUnification, ACycleIsBrokenStartingWhereTheSearchClosedIt)
{
  std::string log;
  TestModule m;
  Sort* s = m.sort("S");
  m.op("a", {}, s);
  m.add(new ClaimingSymbol("p", log), {s}, s);
  m.close();
  UnificationDriver driver(m.module());
  driver.variable("X", s);
  driver.variable("Y", s);
  driver.equation("X", "p(Y)");
  driver.equation("p(X)", "Y");
  ASSERT_TRUE(driver.start());
  EXPECT_EQ(text(driver.getContext().value(1)), "p(X:S)");
  EXPECT_FALSE(driver.findNextUnifier());
  EXPECT_EQ(log, "p(Y:S) =? X:S!; p(X:S) =? Y:S!; ");
}

namespace
{
// A term of the property tests, independent of the dags: an operator with
// arguments, or variable `variable` when op is null.
struct Tree
{
  Symbol* op = nullptr;
  int variable = -1;
  std::vector<Tree> args;
};

using Bindings = std::map<int, Tree>;

const Tree&
walk(const Tree& t, const Bindings& bindings)
{
  const Tree* u = &t;
  for (;;)
    {
      if (u->op != nullptr)
        return *u;
      auto i = bindings.find(u->variable);
      if (i == bindings.end())
        return *u;
      u = &i->second;
    }
}

bool
occurs(int variable, const Tree& t, const Bindings& bindings)
{
  const Tree& u = walk(t, bindings);
  if (u.op == nullptr)
    return u.variable == variable;
  for (const Tree& a : u.args)
    {
      if (occurs(variable, a, bindings))
        return true;
    }
  return false;
}

// Syntactic unification with the occurs check.
bool
unify(const Tree& s, const Tree& t, Bindings& bindings)
{
  const Tree& u = walk(s, bindings);
  const Tree& v = walk(t, bindings);
  if (u.op == nullptr && v.op == nullptr && u.variable == v.variable)
    return true;
  if (u.op == nullptr || v.op == nullptr)
    {
      const Tree& var = u.op == nullptr ? u : v;
      const Tree& other = u.op == nullptr ? v : u;
      if (occurs(var.variable, other, bindings))
        return false;
      int x = var.variable;
      bindings[x] = other;
      return true;
    }
  if (u.op != v.op)
    return false;
  Tree uc = u;
  Tree vc = v;
  for (std::size_t i = 0; i < uc.args.size(); ++i)
    {
      if (!unify(uc.args[i], vc.args[i], bindings))
        return false;
    }
  return true;
}

Tree
resolve(const Tree& t, const Bindings& bindings)
{
  const Tree& u = walk(t, bindings);
  if (u.op == nullptr)
    return u;
  Tree r{u.op, -1, {}};
  for (const Tree& a : u.args)
    r.args.push_back(resolve(a, bindings));
  return r;
}

// Two dags equal up to a one-to-one renaming of their variables.
bool
equalUpToRenaming(DagNode* x, DagNode* y, std::map<int, int>& forward, std::map<int, int>& backward)
{
  VariableDagNode* vx = dynamic_cast<VariableDagNode*>(x);
  VariableDagNode* vy = dynamic_cast<VariableDagNode*>(y);
  if (vx != nullptr || vy != nullptr)
    {
      if (vx == nullptr || vy == nullptr)
        return false;
      auto [f, fNew] = forward.emplace(vx->getIndex(), vy->getIndex());
      auto [b, bNew] = backward.emplace(vy->getIndex(), vx->getIndex());
      return f->second == vy->getIndex() && b->second == vx->getIndex();
    }
  if (x->symbol() != y->symbol())
    return false;
  FreeDagNode* fx = static_cast<FreeDagNode*>(x);
  FreeDagNode* fy = static_cast<FreeDagNode*>(y);
  for (int i = 0; i < fx->getArity(); ++i)
    {
      if (!equalUpToRenaming(fx->getArgument(i), fy->getArgument(i), forward, backward))
        return false;
    }
  return true;
}

// Sorts every node of a unifier's binding bottom up; false when some node
// has only the error sort.
bool
wellSorted(DagNode* d)
{
  if (FreeDagNode* n = dynamic_cast<FreeDagNode*>(d))
    {
      for (int i = 0; i < n->getArity(); ++i)
        {
          if (!wellSorted(n->getArgument(i)))
            return false;
        }
    }
  d->symbol()->computeBaseSort(d);
  return d->getSortIndex() != Sort::ERROR_SORT;
}

class RandomProblems
{
public:
  RandomProblems(std::vector<Symbol*> operators, int nrVariables, unsigned seed)
    : operators(std::move(operators)),
      nrVariables(nrVariables),
      random(seed)
  {
  }

  Tree
  term(int depth)
  {
    std::uniform_int_distribution<int> pick(0, static_cast<int>(operators.size()) + nrVariables - 1);
    int choice = pick(random);
    if (choice >= static_cast<int>(operators.size()) || (depth == 0 && operators[choice]->getArity() > 0))
      return Tree{nullptr, choice % nrVariables, {}};
    Tree t{operators[choice], -1, {}};
    for (int i = 0; i < operators[choice]->getArity(); ++i)
      t.args.push_back(term(depth - 1));
    return t;
  }

  // An instance of t by a random substitution of small terms.
  Tree
  instance(const Tree& t)
  {
    if (replacements.empty())
      {
        for (int i = 0; i < nrVariables; ++i)
          replacements.push_back(std::bernoulli_distribution(0.5)(random) ? term(1) : Tree{nullptr, i, {}});
      }
    if (t.op == nullptr)
      return replacements[t.variable];
    Tree r{t.op, -1, {}};
    for (const Tree& a : t.args)
      r.args.push_back(instance(a));
    return r;
  }

  void newProblem() { replacements.clear(); }
  bool coin() { return std::bernoulli_distribution(0.5)(random); }

private:
  std::vector<Symbol*> operators;
  int nrVariables;
  std::mt19937 random;
  std::vector<Tree> replacements;
};

DagNode*
toDag(const Tree& t, const std::vector<VariableDagNode*>& variables)
{
  if (t.op == nullptr)
    return variables[t.variable];
  Vector<DagNode*> args;
  for (const Tree& a : t.args)
    args.append(toDag(a, variables));
  return t.op->createDagNode(args);
}

std::string
show(const Tree& t, const std::vector<VariableDagNode*>& variables)
{
  return text(toDag(t, variables));
}
}  // namespace

// Syntactic unification has a most general unifier whenever it has a
// unifier; with one sort it is the only unifier returned, and it must
// equal the reference one up to renaming.
TEST_F(FreeUnificationTest, RandomProblemsGiveTheMostGeneralUnifier)
{
  const int nrVariables = 4;
  RandomProblems problems({a, b, g, f, h, k}, nrVariables, 20240601);
  int nrUnifiable = 0;
  for (int trial = 0; trial < 400; ++trial)
    {
      newProblem();
      problems.newProblem();
      std::vector<VariableDagNode*> variables;
      for (const char* name : {"X", "Y", "Z", "W"})
        variables.push_back(static_cast<VariableDagNode*>(dag(name)));
      Tree lhs = problems.term(3);
      Tree rhs = problems.coin() ? problems.instance(lhs) : problems.term(3);
      Tree lhs2 = problems.term(2);
      Tree rhs2 = problems.coin() ? problems.instance(lhs2) : problems.term(2);
      Bindings reference;
      bool unifiable = unify(lhs, rhs, reference) && unify(lhs2, rhs2, reference);
      std::string problem = show(lhs, variables) + " =? " + show(rhs, variables) + " /\\ " + show(lhs2, variables)
                            + " =? " + show(rhs2, variables);

      DagNode* l = toDag(lhs, variables);
      DagNode* r = toDag(rhs, variables);
      DagNode* l2 = toDag(lhs2, variables);
      DagNode* r2 = toDag(rhs2, variables);
      driver->equation(l, r);
      driver->equation(l2, r2);
      ASSERT_TRUE(driver->start());
      int nrUnifiers = 0;
      while (driver->findNextUnifier())
        {
          ++nrUnifiers;
          const Substitution& unifier = driver->getSolution();
          for (auto [x, y] : {std::pair{l, r}, std::pair{l2, r2}})
            {
              DagNode* xi = x->instantiate(unifier);
              DagNode* yi = y->instantiate(unifier);
              EXPECT_TRUE((xi == nullptr ? x : xi)->equal(yi == nullptr ? y : yi)) << problem;
            }
          std::map<int, int> forward;
          std::map<int, int> backward;
          for (int i = 0; i < nrVariables; ++i)
            {
              DagNode* expected = toDag(resolve(Tree{nullptr, i, {}}, reference), variables);
              EXPECT_TRUE(equalUpToRenaming(driver->binding(i), expected, forward, backward))
                << problem << ": " << driver->unifierText();
              EXPECT_TRUE(wellSorted(driver->binding(i)));
            }
        }
      EXPECT_EQ(nrUnifiers, unifiable ? 1 : 0) << problem;
      if (unifiable)
        ++nrUnifiable;
    }
  // Enough of both kinds of problem were met.
  EXPECT_GT(nrUnifiable, 100);
  EXPECT_LT(nrUnifiable, 350);
}

// With subsorts every unifier must still unify both sides and give each
// variable a binding of its sort, no two unifiers may be equal, and a
// problem without an unsorted unifier has none.
TEST_F(OrderSortedTest, RandomProblemsGiveOnlyWellSortedUnifiers)
{
  std::vector<Symbol*> operators;
  for (Symbol* x : m.module()->getSymbols())
    {
      if (dynamic_cast<FreeSymbol*>(x) != nullptr)
        operators.push_back(x);
    }
  const int nrVariables = 4;
  RandomProblems problems(operators, nrVariables, 77);
  Sort* sorts[] = {top, sa, sb, sc, sd};
  std::mt19937 sortChoice(5);
  int nrWithUnifiers = 0;
  int nrWithSeveral = 0;
  for (int trial = 0; trial < 300; ++trial)
    {
      UnificationDriver driver(m.module());
      std::vector<VariableDagNode*> variables;
      std::vector<Sort*> variableSorts;
      for (const char* name : {"X", "Y", "Z", "W"})
        {
          Sort* sort = sorts[std::uniform_int_distribution<int>(0, 4)(sortChoice)];
          variableSorts.push_back(sort);
          variables.push_back(driver.variable(name, sort));
        }
      problems.newProblem();
      Tree lhs = problems.term(2);
      Tree rhs = problems.coin() ? problems.instance(lhs) : problems.term(2);
      Bindings reference;
      bool unifiable = unify(lhs, rhs, reference);
      DagNode* l = toDag(lhs, variables);
      DagNode* r = toDag(rhs, variables);
      std::string problem = text(l) + " =? " + text(r);
      driver.equation(l, r);
      ASSERT_TRUE(driver.start());
      std::vector<std::string> seen;
      while (driver.findNextUnifier())
        {
          const Substitution& unifier = driver.getSolution();
          DagNode* li = l->instantiate(unifier);
          DagNode* ri = r->instantiate(unifier);
          EXPECT_TRUE((li == nullptr ? l : li)->equal(ri == nullptr ? r : ri)) << problem;
          for (int i = 0; i < nrVariables; ++i)
            {
              DagNode* binding = driver.binding(i);
              EXPECT_TRUE(wellSorted(binding) && binding->leq(variableSorts[i]))
                << problem << ": " << driver.unifierText();
            }
          std::string u = driver.unifierText();
          EXPECT_EQ(std::find(seen.begin(), seen.end(), u), seen.end()) << problem << ": " << u;
          seen.push_back(u);
        }
      if (!unifiable)
        {
          EXPECT_TRUE(seen.empty()) << problem;
        }
      nrWithUnifiers += !seen.empty();
      nrWithSeveral += seen.size() > 1;
    }
  EXPECT_GT(nrWithUnifiers, 50);
  EXPECT_GT(nrWithSeveral, 5);
}
