// Differential test of the discrimination nets: on random free signatures,
// equations and subjects, the net applies the same equation as trying the
// symbol's equations in order with their own lhs automata, on the fast
// path and on the traced slow path alike.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "core/memory/DagRoot.hh"
#include "core/statements/EqualityConditionFragment.hh"
#include "core/statements/Equation.hh"
#include "core/LhsAutomaton.hh"
#include "core/RewritingContext.hh"
#include "core/subproblems/Subproblem.hh"
#include "core/variable/VariableTerm.hh"
#include "theories/free/FreeTerm.hh"
#include "support/TestModule.hh"

namespace
{
// Remembers the equation of the last rewrite it was told about.
class RecordingContext : public RewritingContext
{
public:
  explicit RecordingContext(DagNode* root) : RewritingContext(root) {}

  void
  traceBeforeEquation(DagNode* /* redex */, const Equation* e, int /* type */) override
  {
    equation = e;
  }

  // Stays null if no rewrite is reported, so it compares equal to a null expected equation.
  const Equation* equation = nullptr;
};

// A signature and equations drawn from one seed, with an independent way of choosing the equation
// for a subject. Each equation has a marker constant of its own as right-hand side, so the symbol
// at the root after a rewrite tells which equation was applied.
class RandomModule
{
public:
  explicit RandomModule(unsigned seed) : random(seed)
  {
    top = m.sort("B");
    sub = m.sort("A");
    m.subsort(sub, top);
    // The order matters: term() draws from the first two for sort A and from all three for sort B.
    constants = {m.op("a", {}, sub), m.op("b", {}, sub), m.op("c", {}, top)};
    operators = {
      m.op("g", {top}, top),
      m.op("h", {sub}, sub),
      m.op("f", {top, top}, top),
      m.op("k", {sub, top}, sub),
      m.op("t", {top, top, top}, top),
      m.op("q", {top, top, top, top}, top),
    };
    // Conditions compare constants without equations of their own.
    yes = m.op("yes", {}, sub);
    no = m.op("no", {}, sub);
    // Gives 6 to 15 equations. The markers are kept out of constants and operators, so no pattern
    // or subject contains one.
    int nrEquations = 6 + pick(10);
    for (int i = 0; i < nrEquations; ++i)
      markers.push_back(m.op(("r" + std::to_string(i)).c_str(), {}, sub));
    for (int i = 0; i < nrEquations; ++i)
      {
        // About one equation in eight has a bare constant as its lhs, which covers symbols of
        // arity 0.
        FreeSymbol* f = (pick(8) == 0) ? constants[pick(3)] : operators[pick(operators.size())];
        Term* lhs = application(f, 3, true);
        bool owise = pick(7) == 0;
        bool conditional = pick(5) == 0;
        bool holds = pick(2) == 0;
        Equation* e;
        if (conditional)
          {
            Term* right = m.app(holds ? yes : no);
            // The condition is yes = yes or yes = no. Neither constant has equations, so the
            // outcome is known here and reference() can look it up instead of evaluating it.
            e = m.eq(lhs, m.app(markers[i]), owise, {new EqualityConditionFragment(m.app(yes), right)});
          }
        else
          e = m.eq(lhs, m.app(markers[i]), owise);
        conditionHolds[e] = !conditional || holds;
        markerOf[e] = markers[i];
        equations.push_back(e);
      }
    m.close();
    // Compiled only after close(), each with an empty set of bound variables, so no automaton
    // assumes bindings made by another equation.
    for (Equation* e : equations)
      {
        NatSet bound;
        bool likely;
        automata[e] = e->getLhs()->compileLhs(false, *e, bound, likely);
      }
  }

  // The automata are owned here; they go before the members, so the module still exists when they
  // are deleted.
  ~RandomModule()
  {
    for (auto& [e, a] : automata)
      delete a;
  }

  // n must not be zero.
  int pick(size_t n) { return static_cast<int>(random() % n); }

  // A random term of a sort: a pattern (with variables) or a ground term.
  Term*
  term(Sort* sort, int depth, bool pattern)
  {
    bool leaf = depth == 0 || pick(3) == 0;
    if (leaf)
      {
        if (pattern && pick(2) == 0)
          {
            // A variable of sort A may stand where B is expected, which puts sort checks into the
            // patterns; the reverse is not generated.
            Sort* s = (sort == sub || pick(2) == 0) ? sub : top;
            // A name belongs to one sort, and there are only two names per sort, so variables
            // often repeat within a lhs and equality checks are exercised too.
            return m.var(s == sub ? (pick(2) ? "Z1" : "Z2") : (pick(2) ? "X1" : "X2"), s);
          }
        FreeSymbol* c = sort == sub ? constants[pick(2)] : constants[pick(3)];
        return m.app(c);
      }
    FreeSymbol* f;
    // Draws again until the range fits. This ends because h and k have range A.
    do
      f = operators[pick(operators.size())];
    while (sort == sub && f->getOpDeclarations()[0].getRange() != sub);
    return application(f, depth, pattern);
  }

  Term*
  application(FreeSymbol* f, int depth, bool pattern)
  {
    // The range follows the domain sorts, so only the first arity entries are used. With arity 0
    // the loop adds nothing.
    const Vector<Sort*>& declaration = f->getOpDeclarations()[0].getDomainAndRange();
    int arity = f->getArity();
    Vector<Term*> args;
    for (int i = 0; i < arity; ++i)
      args.append(term(declaration[i], depth - 1, pattern));
    return f->createTerm(args);
  }

  // A ground instance of a random lhs, or a random ground term.
  Term*
  subject()
  {
    if (pick(2) == 0)
      {
        FreeSymbol* f = operators[pick(operators.size())];
        return application(f, 4, false);
      }
    Equation* e = equations[pick(equations.size())];
    return instance(e->getLhs());
  }

  // Each occurrence of a variable gets its own random term, so a lhs that repeats a variable can
  // yield a subject it does not match.
  Term*
  instance(Term* pattern)
  {
    if (VariableTerm* v = dynamic_cast<VariableTerm*>(pattern))
      return term(v->getSort(), 2, false);
    FreeTerm* f = static_cast<FreeTerm*>(pattern);
    Vector<Term*> args;
    for (Term* t : f->getArguments())
      args.append(instance(t));
    return f->symbol()->createTerm(args);
  }

  // The equation that trying the symbol's equations in order applies.
  const Equation*
  reference(DagNode* subject)
  {
    for (Equation* e : subject->symbol()->getEquations())
      {
        // A new substitution for each equation keeps bindings of a failed match from influencing
        // the next one.
        RewritingContext solution(m.module()->getMinimumSubstitutionSize());
        solution.clear(e->getNrProtectedVariables());
        Subproblem* subproblem = nullptr;
        bool matched = automata.at(e)->match(subject, solution, subproblem);
        EXPECT_EQ(subproblem, nullptr);
        // A match whose condition fails does not end the search; later equations still get their
        // turn.
        if (matched && conditionHolds.at(e))
          return e;
      }
    return nullptr;
  }

  // Copies the whole dag, as eqRewrite changes the subject in place and the traced run needs it as
  // it was. Sort indices are carried over, and every copied node is marked reduced.
  static DagNode*
  copy(DagNode* d)
  {
    FreeDagNode* f = static_cast<FreeDagNode*>(d);
    Vector<DagNode*> args;
    for (int i = 0; i < f->getArity(); ++i)
      args.append(copy(f->getArgument(i)));
    DagNode* c = f->symbol()->createDagNode(args);
    c->setSortIndex(d->getSortIndex());
    c->setReduced();
    return c;
  }

  std::mt19937 random;
  TestModule m;
  Sort* top;
  Sort* sub;
  std::vector<FreeSymbol*> constants;
  std::vector<FreeSymbol*> operators;
  std::vector<FreeSymbol*> markers;
  FreeSymbol* yes;
  FreeSymbol* no;
  std::vector<Equation*> equations;
  std::map<const Equation*, bool> conditionHolds;
  std::map<const Equation*, FreeSymbol*> markerOf;
  std::map<const Equation*, LhsAutomaton*> automata;
};

TEST(FreeNetDifferential, NetAppliesTheFirstEquationThatMatches)
{
  int nrSubjects = 0;
  int nrRewritten = 0;
  for (unsigned seed = 1; seed <= 40; ++seed)
    {
      RandomModule r(seed);
      for (int i = 0; i < 60; ++i)
        {
          DagRoot subject(r.m.makeSortedDag(r.subject()));
          DagRoot traced(RandomModule::copy(subject.getNode()));
          // The reference and the printed form must be taken before the first eqRewrite overwrites
          // the node.
          const Equation* expected = r.reference(subject.getNode());
          Symbol* top = subject.getNode()->symbol();
          std::string before = TestModule::text(subject.getNode());
          ++nrSubjects;
          {
            RewritingContext context(subject.getNode());
            bool rewritten = top->eqRewrite(subject.getNode(), context);
            // Fatal, because the lookup in markerOf below needs a non-null expected equation.
            ASSERT_EQ(rewritten, expected != nullptr) << "seed " << seed << ": " << before;
            if (rewritten)
              {
                ++nrRewritten;
                EXPECT_EQ(subject.getNode()->symbol(), r.markerOf.at(expected)) << "seed " << seed << ": " << before;
              }
          }
          {
            // The flag is static and so outlives this block; it is cleared right after the call so
            // that the next subject takes the fast path again.
            RewritingContext::traceNeeded = true;
            RecordingContext context(traced.getNode());
            bool rewritten = top->eqRewrite(traced.getNode(), context);
            RewritingContext::traceNeeded = false;
            EXPECT_EQ(rewritten, expected != nullptr) << "seed " << seed << ": " << before;
            // Compares the equation itself, where the fast path could only be judged by its
            // marker.
            EXPECT_EQ(context.equation, expected) << "seed " << seed << ": " << before;
          }
        }
    }
  // The subjects exercise both outcomes often.
  EXPECT_GT(nrRewritten, nrSubjects / 5);
  // With 40 seeds of 60 subjects there are 2400, so more than 480 and fewer than 2160 must be
  // rewritten.
  EXPECT_LT(nrRewritten, nrSubjects - nrSubjects / 10);
}
}  // namespace
