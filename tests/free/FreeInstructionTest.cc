// The free theory on the stack machine: the same normal forms and rewrite
// counts as automaton-based reduction on random terminating programs with
// conditional equations, tail calls in constant frame space, conditions
// that fail, and the symbols it refuses.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>

#include "core/statements/EqualityConditionFragment.hh"
#include "core/statements/Equation.hh"
#include "core/stackmachine/NonFinalCtor.hh"
#include "core/RewritingContext.hh"
#include "core/statements/SortTestConditionFragment.hh"
#include "core/stackmachine/StackMachine.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Token.hh"
#include "theories/free/FreeTerm.hh"
#include "theories/free/FreeUnarySymbol.hh"
#include "support/TestModule.hh"

namespace
{
struct MachineRun
{
  bool compiled;
  DagNode* result;
  std::int64_t rewrites;
};

// Compiles the module's equations and the term (consumed) for the machine
// and runs it.
MachineRun
sreduce(TestModule& m, Term* term)
{
  m.close();
  m.module()->compileStackMachine();
  bool changed;
  term = term->normalize(true, changed);
  Instruction* code = term->compileInstructionSequence();
  term->deepSelfDestruct();
  if (code == nullptr)
    return MachineRun{false, nullptr, 0};
  StackMachine machine;
  DagNode* result = machine.execute(code);
  std::int64_t rewrites = machine.getRewriteCount();
  delete code;
  return MachineRun{true, result, rewrites};
}

// Random programs that terminate by construction: constructors z, s, c and
// the arity-4 w; defined symbols d1 .. d4 of arity 1 .. 4, each of whose
// equations calls only lower ones, or itself on variables found strictly
// inside the corresponding arguments of its lhs.
class RandomProgram
{
public:
  explicit RandomProgram(unsigned seed) : random(seed)
  {
    nat = m.sort("Nat");
    pos = m.sort("Pos");
    m.subsort(pos, nat);
    z = m.op("z", {}, nat);
    s = m.op("s", {nat}, pos);
    c = m.op("c", {nat, nat}, nat);
    w = m.op("w", {nat, nat, nat, nat}, nat);
    d.push_back(m.op("d1", {nat}, nat));
    d.push_back(m.op("d2", {nat, nat}, nat));
    d.push_back(m.op("d3", {nat, nat, nat}, nat));
    d.push_back(m.op("d4", {nat, nat, nat, nat}, nat));
    for (int level = 0; level < 4; ++level)
      {
        int nrEquations = 1 + pick(3);
        for (int i = 0; i < nrEquations; ++i)
          addEquation(level);
      }
    m.close();
  }

  int pick(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

  // A constructor pattern; `inside` collects the variables strictly below
  // its top.
  Term*
  pattern(int depth, bool top, std::vector<std::string>& inside)
  {
    int choice = depth == 0 ? pick(2) : pick(5);
    if (choice == 0 || (choice == 1 && depth == 0))
      {
        bool positive = pick(3) == 0;
        std::string name = std::string(positive ? "P" : "N") + std::to_string(pick(3));
        if (!top)
          inside.push_back(name);
        return m.var(name.c_str(), positive ? pos : nat);
      }
    if (choice == 1)
      return m.app(z);
    if (choice == 2 || choice == 3)
      return m.app(s, {pattern(depth - 1, false, inside)});
    return m.app(c, {pattern(depth - 1, false, inside), pattern(depth - 1, false, inside)});
  }

  Term*
  variable(const std::string& name)
  {
    return m.var(name.c_str(), name[0] == 'P' ? pos : nat);
  }

  // A right-hand side over the lhs variables, with a budget of nodes.
  Term*
  rhs(int level, int depth, int& budget, const std::vector<std::string>& all, const std::vector<std::vector<std::string>>& inside)
  {
    --budget;
    int choice = (depth == 0 || budget <= 0) ? pick(2) : pick(8);
    if (choice == 0 && !all.empty())
      return variable(all[pick(static_cast<int>(all.size()))]);
    if (choice <= 1)
      return m.app(z);
    if (choice == 2)
      return m.app(s, {rhs(level, depth - 1, budget, all, inside)});
    if (choice == 3)
      return m.app(c, {rhs(level, depth - 1, budget, all, inside), rhs(level, depth - 1, budget, all, inside)});
    if (choice == 4)
      {
        Vector<Term*> args;
        for (int i = 0; i < 4; ++i)
          args.append(rhs(level, depth - 1, budget, all, inside));
        return w->createTerm(args);
      }
    if (choice == 5)
      {
        // A recursive call, when every argument has a variable inside.
        bool possible = true;
        for (const auto& v : inside)
          possible = possible && !v.empty();
        if (possible)
          {
            Vector<Term*> args;
            for (const auto& v : inside)
              args.append(variable(v[pick(static_cast<int>(v.size()))]));
            return d[level]->createTerm(args);
          }
      }
    if (level > 0)
      {
        FreeSymbol* lower = d[pick(level)];
        Vector<Term*> args;
        for (int i = 0; i < lower->getArity(); ++i)
          args.append(rhs(level, depth - 1, budget, all, inside));
        return lower->createTerm(args);
      }
    return m.app(z);
  }

  void
  addEquation(int level)
  {
    FreeSymbol* f = d[level];
    std::vector<std::vector<std::string>> inside(f->getArity());
    Vector<Term*> args;
    for (int i = 0; i < f->getArity(); ++i)
      args.append(pattern(2, true, inside[i]));
    Term* lhs = f->createTerm(args);
    std::vector<std::string> all;
    std::set<int> seen;
    collect(lhs, all);
    int budget = 10;
    Term* right = rhs(level, 3, budget, all, inside);
    bool owise = pick(6) == 0;
    // A third of the equations have a condition of one or two equalities
    // between terms over the lhs variables and constructor terms.
    auto fragment = [&] {
      int size = 6;
      Term* t = rhs(level, 2, size, all, inside);
      int choice = pick(3);
      Term* u = choice == 0 ? m.app(z) : (choice == 1 ? m.app(s, {m.app(z)}) : rhs(level, 1, size, all, inside));
      return new EqualityConditionFragment(t, u);
    };
    int nrFragments = pick(3) == 0 ? 1 + pick(2) : 0;
    if (nrFragments == 0)
      m.eq(lhs, right, owise);
    else if (nrFragments == 1)
      m.eq(lhs, right, owise, {fragment()});
    else
      {
        ConditionFragment* first = fragment();
        m.eq(lhs, right, owise, {first, fragment()});
      }
  }

  static void
  collect(Term* t, std::vector<std::string>& names)
  {
    if (VariableTerm* v = dynamic_cast<VariableTerm*>(t))
      {
        names.push_back(Token::name(v->id()));
        return;
      }
    for (Term* a : static_cast<FreeTerm*>(t)->getArguments())
      collect(a, names);
  }

  // A random ground term over every symbol.
  Term*
  subject(int depth)
  {
    int choice = depth == 0 ? 0 : pick(9);
    switch (choice)
      {
      case 0:
        return m.app(z);
      case 1:
      case 2:
        return m.app(s, {subject(depth - 1)});
      case 3:
        return m.app(c, {subject(depth - 1), subject(depth - 1)});
      case 4:
        {
          Vector<Term*> args;
          for (int i = 0; i < 4; ++i)
            args.append(subject(depth - 1));
          return w->createTerm(args);
        }
      default:
        {
          FreeSymbol* f = d[pick(4)];
          Vector<Term*> args;
          for (int i = 0; i < f->getArity(); ++i)
            args.append(subject(depth - 1));
          return f->createTerm(args);
        }
      }
  }

  std::mt19937 random;
  TestModule m;
  Sort* nat;
  Sort* pos;
  FreeSymbol* z;
  FreeSymbol* s;
  FreeSymbol* c;
  FreeSymbol* w;
  std::vector<FreeSymbol*> d;
};

TEST(FreeInstructions, MachineAgreesWithReduce)
{
  int nrRewriting = 0;
  for (unsigned seed = 1; seed <= 60; ++seed)
    {
      RandomProgram p(seed);
      p.m.module()->compileStackMachine();
      for (int i = 0; i < 15; ++i)
        {
          unsigned state = p.random();
          p.random.seed(state);
          RewritingContext context(p.m.makeDag(p.subject(3)));
          context.reduce();
          p.random.seed(state);
          MachineRun run = sreduce(p.m, p.subject(3));
          ASSERT_TRUE(run.compiled) << "seed " << seed;
          ASSERT_NE(run.result, nullptr);
          DagNode* expected = context.root();
          EXPECT_TRUE(run.result->equal(expected))
            << "seed " << seed << ": " << TestModule::text(run.result) << " / " << TestModule::text(expected);
          EXPECT_EQ(run.rewrites, context.getEqCount()) << "seed " << seed;
          EXPECT_TRUE(run.result->isReduced());
          EXPECT_EQ(run.result->getSortIndex(), expected->getSortIndex());
          nrRewriting += run.rewrites > 0;
        }
    }
  EXPECT_GT(nrRewriting, 200);
}

// A constructor that records the frame it runs in.
std::vector<const StackMachineFrame*> framesSeen;

class ProbeInstruction : public NonFinalCtor
{
public:
  ProbeInstruction(FreeSymbol* symbol, int argument, int destination, Instruction* next)
    : NonFinalCtor(destination, next),
      symbol(symbol),
      argument(argument)
  {
  }

  void
  execute(StackMachine* machine) const override
  {
    StackMachineFrame* frame = machine->getTopFrame();
    framesSeen.push_back(frame);
    DagNode** slots = frame->getSlots();
    slots[getDestinationIndex()] = symbol->makeReducedNode(&slots[argument]);
    getNextInstruction()->execute(machine);
  }

private:
  FreeSymbol* symbol;
  int argument;
};

class ProbeSymbol : public FreeUnarySymbol
{
public:
  explicit ProbeSymbol(int id) : FreeUnarySymbol(id) {}

  Instruction*
  generateInstruction(int destination, const Vector<int>& argumentSlots, Instruction* next) override
  {
    return new ProbeInstruction(this, argumentSlots[0], destination, next);
  }
};

TEST(FreeInstructions, TailCallsReuseTheirFrame)
{
  TestModule m;
  Sort* nat = m.sort("Nat");
  FreeSymbol* z = m.op("z", {}, nat);
  FreeSymbol* s = m.op("s", {nat}, nat);
  FreeSymbol* add = m.op("add", {nat, nat}, nat);
  FreeSymbol* mul = m.op("mul", {nat, nat}, nat);
  FreeSymbol* probe = m.add(new ProbeSymbol(Token::encode("probe")), {nat}, nat);
  FreeSymbol* inner = m.op("inner", {nat, nat}, nat);
  FreeSymbol* outer = m.op("outer", {nat, nat, nat}, nat);
  FreeSymbol* nonTail = m.op("nonTail", {nat}, nat);
  auto N = [&] { return m.var("N", nat); };
  auto M = [&] { return m.var("M", nat); };
  auto A = [&] { return m.var("A", nat); };
  m.eq(m.app(add, {m.app(z), M()}), M());
  m.eq(m.app(add, {m.app(s, {N()}), M()}), m.app(s, {m.app(add, {N(), M()})}));
  m.eq(m.app(mul, {m.app(z), M()}), m.app(z));
  m.eq(m.app(mul, {m.app(s, {N()}), M()}), m.app(add, {m.app(mul, {N(), M()}), M()}));
  // inner counts M down, probing in its own frame; outer calls inner N
  // times, each call in the same frame above outer's.
  m.eq(m.app(inner, {m.app(z), A()}), A());
  m.eq(m.app(inner, {m.app(s, {M()}), A()}), m.app(inner, {M(), m.app(probe, {A()})}));
  m.eq(m.app(outer, {m.app(z), M(), A()}), A());
  m.eq(m.app(outer, {m.app(s, {N()}), M(), A()}), m.app(outer, {N(), M(), m.app(inner, {M(), A()})}));
  m.eq(m.app(nonTail, {m.app(z)}), m.app(z));
  m.eq(m.app(nonTail, {m.app(s, {N()})}), m.app(s, {m.app(probe, {m.app(nonTail, {N()})})}));
  // The numbers are computed on the machine: a compiled term has few slots.
  auto ten = [&] { return m.power(s, 10, m.app(z)); };
  auto thousand = [&] { return m.app(mul, {ten(), m.app(mul, {ten(), ten()})}); };
  constexpr int n = 1000;

  framesSeen.clear();
  MachineRun run = sreduce(m, m.app(outer, {thousand(), thousand(), m.app(z)}));
  ASSERT_TRUE(run.compiled);
  ASSERT_NE(run.result, nullptr);
  EXPECT_EQ(framesSeen.size(), std::size_t{n} * n);
  EXPECT_EQ(std::set<const StackMachineFrame*>(framesSeen.begin(), framesSeen.end()).size(), 1u);
  int depth = 0;
  for (DagNode* d = run.result; d->symbol() == probe; d = static_cast<FreeDagNode*>(d)->getArgument(0))
    ++depth;
  EXPECT_EQ(depth, n * n);
  std::int64_t machineRewrites = run.rewrites;
  TestModule::Result reduced = m.reduce(m.app(outer, {thousand(), thousand(), m.app(z)}), false);
  EXPECT_EQ(machineRewrites, reduced.equationRewrites);

  // Without tail calls every level has a frame of its own.
  framesSeen.clear();
  MachineRun deep = sreduce(m, m.app(nonTail, {m.app(mul, {ten(), ten()})}));
  ASSERT_TRUE(deep.compiled);
  EXPECT_EQ(framesSeen.size(), 100u);
  EXPECT_EQ(std::set<const StackMachineFrame*>(framesSeen.begin(), framesSeen.end()).size(), 100u);
}

// Conditional equations run on the machine: a condition that fails passes
// the subject to the next equation at its leaf, and when every equation
// fails the node is built; conditions may call the very symbol being
// rewritten. Results and rewrite counts are those of reduction.
TEST(FreeInstructions, ConditionalEquationsRunOnTheMachine)
{
  TestModule m;
  Sort* nat = m.sort("Nat");
  Sort* boolean = m.sort("B");
  FreeSymbol* z = m.op("z", {}, nat);
  FreeSymbol* s = m.op("s", {nat}, nat);
  FreeSymbol* t = m.op("t", {}, boolean);
  FreeSymbol* f = m.op("f", {}, boolean);
  FreeSymbol* lt = m.op("lt", {nat, nat}, boolean);
  FreeSymbol* max = m.op("max", {nat, nat}, nat);
  FreeSymbol* pair = m.op("pair", {nat, nat}, nat);
  FreeSymbol* g = m.op("g", {nat, nat}, nat);
  FreeSymbol* half = m.op("half", {nat}, nat);
  FreeSymbol* odd = m.op("odd", {nat}, boolean);
  auto N = [&] { return m.var("N", nat); };
  auto M = [&] { return m.var("M", nat); };
  auto n = [&](int k) { return m.power(s, k, m.app(z)); };
  m.eq(m.app(lt, {m.app(z), m.app(s, {N()})}), m.app(t));
  m.eq(m.app(lt, {N(), m.app(z)}), m.app(f));
  m.eq(m.app(lt, {m.app(s, {N()}), m.app(s, {M()})}), m.app(lt, {N(), M()}));
  // Two conditions on one leaf, the second tried when the first fails.
  m.eq(m.app(max, {N(), M()}), M(), false, {new EqualityConditionFragment(m.app(lt, {N(), M()}), m.app(t))});
  m.eq(m.app(max, {N(), M()}), N(), false, {new EqualityConditionFragment(m.app(lt, {N(), M()}), m.app(f))});
  // A condition whose failure leaves an owise equation.
  m.eq(m.app(g, {N(), m.app(s, {M()})}),
       m.app(pair, {m.app(s, {M()}), m.app(g, {N(), M()})}),
       false,
       {new EqualityConditionFragment(m.app(lt, {N(), m.app(s, {M()})}), m.app(t))});
  m.eq(m.app(g, {N(), M()}), N(), true);
  // Conditions that call the symbol being rewritten, two fragments; no
  // equation applies to odd numbers, whose half is built as it is.
  m.eq(m.app(odd, {m.app(z)}), m.app(f));
  m.eq(m.app(odd, {m.app(s, {m.app(z)})}), m.app(t));
  m.eq(m.app(odd, {m.app(s, {m.app(s, {N()})})}), m.app(odd, {N()}));
  m.eq(m.app(half, {m.app(z)}), m.app(z));
  m.eq(m.app(half, {m.app(s, {m.app(s, {N()})})}),
       m.app(s, {m.app(half, {N()})}),
       false,
       {new EqualityConditionFragment(m.app(odd, {N()}), m.app(f)),
        new EqualityConditionFragment(m.app(half, {N()}), m.app(half, {N()}))});
  struct Case
  {
    std::function<Term*()> term;
    const char* expected;
  };
  std::vector<Case> cases = {
    {[&] { return m.app(max, {n(1), n(2)}); }, "s(s(z))"},
    {[&] { return m.app(max, {n(3), n(2)}); }, "s(s(s(z)))"},
    {[&] { return m.app(g, {n(1), n(3)}); }, "pair(s(s(s(z))), pair(s(s(z)), s(z)))"},
    {[&] { return m.app(pair, {m.app(max, {n(1), m.app(z)}), m.app(g, {m.app(z), n(1)})}); }, "pair(s(z), pair(s(z), z))"},
    {[&] { return m.app(half, {n(8)}); }, "s(s(s(s(z))))"},
    {[&] { return m.app(half, {n(7)}); }, "half(s(s(s(s(s(s(s(z))))))))"},
  };
  for (const Case& c : cases)
    {
      MachineRun run = sreduce(m, c.term());
      ASSERT_TRUE(run.compiled) << c.expected;
      ASSERT_NE(run.result, nullptr);
      EXPECT_EQ(TestModule::text(run.result), c.expected);
      TestModule::Result reduced = m.reduce(c.term(), false);
      EXPECT_EQ(run.rewrites, reduced.equationRewrites) << c.expected;
      EXPECT_TRUE(run.result->isReduced());
    }
}

// Symbols whose rewriting the machine cannot reproduce are refused, and so
// are those whose equations need them: the term does not compile, with the
// warning naming the symbol. The machine checks only equality conditions.
TEST(FreeInstructions, SymbolsNeedingMoreThanTheMachineOffersAreRefused)
{
  enum Kind
  {
    SORT_TEST_CONDITION,
    MEMBERSHIP,
    LAZY,
    MEMOISED,
    CALLS_SORT_TEST_CONDITION
  };
  for (Kind kind : {SORT_TEST_CONDITION, MEMBERSHIP, LAZY, MEMOISED, CALLS_SORT_TEST_CONDITION})
    {
      TestModule m;
      Sort* nat = m.sort("Nat");
      Sort* even = m.sort("Even");
      m.subsort(even, nat);
      FreeSymbol* z = m.op("z", {}, nat);
      FreeSymbol* s = m.op("s", {nat}, nat);
      FreeSymbol* f = m.op("f", {nat}, nat, kind == LAZY ? std::initializer_list<int>{0} : std::initializer_list<int>{},
                           kind == MEMOISED);
      FreeSymbol* g = m.op("g", {nat}, nat);
      auto N = [&] { return m.var("N", nat); };
      if (kind == SORT_TEST_CONDITION)
        m.eq(m.app(f, {N()}), N(), false, {new SortTestConditionFragment(N(), even)});
      else if (kind == CALLS_SORT_TEST_CONDITION)
        {
          m.eq(m.app(g, {N()}), N(), false, {new SortTestConditionFragment(N(), even)});
          m.eq(m.app(f, {N()}), m.app(s, {m.app(g, {N()})}));
        }
      else
        m.eq(m.app(f, {N()}), m.app(s, {N()}));
      if (kind == MEMBERSHIP)
        m.mb(m.app(f, {m.app(z)}), even);
      testing::internal::CaptureStderr();
      MachineRun run = sreduce(m, m.app(f, {m.app(z)}));
      std::string warning = testing::internal::GetCapturedStderr();
      EXPECT_FALSE(run.compiled) << kind;
      EXPECT_NE(warning.find("stack machine compilation not supported for "), std::string::npos) << kind;
      EXPECT_NE(warning.find('f'), std::string::npos) << kind;
      // Symbols that are fine still compile in the same module.
      MachineRun fine = sreduce(m, m.app(s, {m.app(z)}));
      EXPECT_TRUE(fine.compiled) << kind;
      EXPECT_EQ(TestModule::text(fine.result), "s(z)");
    }
}
}  // namespace
