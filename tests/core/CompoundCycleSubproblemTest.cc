// Cycles of bindings: each binding handed back to its variable's theory,
// then each next variable made an identity; every alternative starts from
// the saved solution, and alternatives without a recorded variable are
// skipped.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "UnificationFixture.hh"
#include "core/BinarySymbol.hh"
#include "core/unification/CompoundCycleSubproblem.hh"

namespace
{
// A binary symbol of the test theory, with an identity.
class IdentitySymbol : public BinarySymbol
{
public:
  IdentitySymbol(const char* name) : BinarySymbol(Token::encode(name), false) {}

  bool eqRewrite(DagNode*, RewritingContext&) override { return false; }
  void
  computeBaseSort(DagNode* subject) override
  {
    MiniDagNode* d = static_cast<MiniDagNode*>(subject);
    subject->setSortIndex(traverse(traverse(0, d->arg(0)->getSortIndex()), d->arg(1)->getSortIndex()));
  }
  void normalizeAndComputeSort(DagNode* subject, RewritingContext&) override { computeBaseSort(subject); }
  Term* createTerm(const Vector<Term*>& args) override { return new MiniTerm(this, args); }
  DagNode* createDagNode(const Vector<DagNode*>& args) override { return new MiniDagNode(this, args[0], args[1]); }
  void pushRedexPositions(DagNode*, Vector<RedexPosition>&, int) override {}
  Term* dagToTerm(DagNode*) override { return nullptr; }
  DagNode* canonicalCopy(DagNode* d, HashConsSet*) override { return d; }
  DagNode* canonicalCopyAlways(DagNode* d, HashConsSet*) override { return d->makeClone(); }
};

// A node whose theory answers unification by a script.
class ScriptedDagNode : public MiniDagNode
{
public:
  using MiniDagNode::MiniDagNode;

  bool
  computeTheorySolvedForm(DagNode* other, UnificationContext& solution, PendingUnificationStack& pending) override
  {
    return script(other, solution, pending);
  }

  static inline std::function<bool(DagNode*, UnificationContext&, PendingUnificationStack&)> script;
};

struct CycleTest : testing::Test
{
  UnificationSignature sig;
  std::string log;
  ScriptedSymbol* p = sig.add(new ScriptedSymbol("p", 1, log), {sig.s, sig.s});
  ScriptedSymbol* q = sig.add(new ScriptedSymbol("q", 1, log), {sig.s, sig.s});
  IdentitySymbol* e = sig.add(new IdentitySymbol("e"), {sig.s, sig.s, sig.s});
  VariableDagNode* x = sig.var("X", 0);
  VariableDagNode* y = sig.var("Y", 1);
  std::unique_ptr<UnificationContext> solution;
  std::unique_ptr<PendingUnificationStack> stack;
  UnificationContext& context() { return *solution; }
  PendingUnificationStack& pending() { return *stack; }

  CycleTest()
  {
    sig.compileSignature();
    reset();
  }

  // A new problem over X and Y.
  void
  reset()
  {
    solution = std::make_unique<UnificationContext>(&sig.fresh, 2, 0);
    stack = std::make_unique<PendingUnificationStack>();
  }
  ~CycleTest() override { ScriptedDagNode::script = nullptr; }

  void
  bind(VariableDagNode* v, DagNode* d, bool record)
  {
    if (record)
      context().bindVariable(v, d);
    else
      context().bind(v->getIndex(), d);
  }

  // The solution's bindings and what was queued, e.g. "X=- Y=q(X:S) | p(Y:S) =? X:S".
  std::string
  state()
  {
    std::string s;
    for (int i = 0; i < context().getActiveLength(); ++i)
      s += std::string(i == 0 ? "" : " ") + (i == 0 ? "X=" : i == 1 ? "Y=" : "#=")
           + (context().value(i) == nullptr ? "-" : text(context().value(i)));
    std::ostringstream dump;
    pending().dump(dump);
    std::string d = dump.str();
    std::string stack = d.substr(d.find("unification---\n") + 15);
    stack = stack.substr(0, stack.find("---"));
    std::istringstream lines(stack);
    for (std::string line; std::getline(lines, line);)
      s += " | " + line.substr(line.rfind('\t') + 1);
    return s;
  }

  std::vector<std::string>
  solutions(CompoundCycleSubproblem& cycle)
  {
    std::vector<std::string> found;
    for (bool findFirst = true; cycle.solve(findFirst, context(), pending()); findFirst = false)
      found.push_back(state());
    return found;
  }
};
}  // namespace

TEST_F(CycleTest, BindingsAreHandedBackToTheoriesThatCanResolveClashes)
{
  struct Case
  {
    bool xRecorded;
    bool yResolves;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
    {true, true, {"X=- Y=q(X:S) | p(Y:S) =? X:S", "X=p(Y:S) Y=- | q(X:S) =? Y:S"}},
    {true, false, {"X=- Y=g(X:S) | p(Y:S) =? X:S"}},
    // X was never recorded, so there is no variable dag to hand p(Y) to.
    {false, true, {"X=p(Y:S) Y=- | q(X:S) =? Y:S"}},
    {false, false, {}},
  };
  for (const Case& c : cases)
    {
      reset();
      DagNode* px = sig.node(p, y);
      DagNode* qy = sig.node(c.yResolves ? static_cast<Symbol*>(q) : sig.g, x);
      bind(x, px, c.xRecorded);
      bind(y, qy, true);
      CompoundCycleSubproblem cycle;
      cycle.addComponent(0);
      cycle.addComponent(1);
      EXPECT_EQ(solutions(cycle), c.expected);
      // Exhausted: back to the solution it was given.
      EXPECT_EQ(context().value(0), px);
      EXPECT_EQ(context().value(1), qy);
      EXPECT_EQ(pending().checkPoint(), 0);
    }
}

// The cycle X |-> e(Y, k), Y |-> s(X) with s of a scripted theory: only
// alternative 2 applies, solving e's identity against Y, which reaches the
// script through Y's binding.
TEST_F(CycleTest, TheNextVariableIsMadeAnIdentityThatContainsItsSymbol)
{
  struct Case
  {
    bool identityContainsSelf;
    bool yRecorded;
    bool scriptSucceeds;
    std::vector<std::string> expected;
    const char* calls;
  };
  const Case cases[] = {
    {true, true, true, {"X=e(Y:S, k) Y=s(X:S) #=a | a =? b"}, " e(k, k)"},
    {true, true, false, {}, " e(k, k)"},
    {true, false, true, {}, ""},
    {false, true, true, {}, ""},
  };
  MiniSymbol* s = sig.symbol("s", 1);
  for (const Case& c : cases)
    {
      reset();
      e->setIdentity(c.identityContainsSelf ? new MiniTerm(e, new MiniTerm(sig.k), new MiniTerm(sig.k))
                                            : new MiniTerm(sig.k));
      e->getIdentityCachedDag().normalize();
      std::string calls;
      ScriptedDagNode::script = [&](DagNode* other, UnificationContext& solution, PendingUnificationStack& stack) {
        calls += " " + text(other);
        solution.bindVariable(solution.makeFreshVariable(sig.kind), sig.node(sig.a));
        stack.push(p, sig.node(sig.a), sig.node(sig.b));
        return c.scriptSucceeds;
      };
      DagNode* exy = sig.node(e, y, sig.node(sig.k));
      DagNode* sx = new ScriptedDagNode(s, x);
      bind(x, exy, true);
      bind(y, sx, c.yRecorded);
      CompoundCycleSubproblem cycle;
      cycle.addComponent(0);
      cycle.addComponent(1);
      EXPECT_EQ(solutions(cycle), c.expected);
      EXPECT_EQ(calls, c.calls);
      EXPECT_EQ(context().getActiveLength(), 2);
      EXPECT_EQ(pending().checkPoint(), 0);
      EXPECT_EQ(context().value(0), exy);
      // Whatever an attempt made is gone: the next fresh variable takes the
      // first fresh slot again.
      EXPECT_EQ(context().makeFreshVariable(sig.kind)->getIndex(), 2);
      // The answer is worked out once and kept in the symbol.
      if (c.calls[0] != '\0')
        {
          EXPECT_EQ(e->getIdentityContainsSelf(), 1);
        }
    }
}

TEST_F(CycleTest, SavedBindingsAreMarked)
{
  DagNode* px = sig.node(p, y);
  bind(x, px, true);
  CompoundCycleSubproblem cycle;
  cycle.addComponent(0);
  ASSERT_TRUE(cycle.solve(true, context(), pending()));
  context().bind(0, nullptr);
  cycle.markReachableNodes();
  EXPECT_TRUE(px->isMarked());
  EXPECT_TRUE(y->isMarked());
  px->clearFlags(DagNode::MARKED);
  y->clearFlags(DagNode::MARKED);
}
