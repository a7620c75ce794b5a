// The general subproblems: sequences, disjunctions and their builder, the
// collector, equality checks, deferred sort checks and variable
// abstraction.
#include <gtest/gtest.h>

#include "support/MiniTheory.hh"
#include "core/sorts/ConnectedComponent.hh"
#include "core/subproblems/DisjunctionBuilder.hh"
#include "core/subproblems/EqualitySubproblem.hh"
#include "core/subproblems/LocalBinding.hh"
#include "core/RewritingContext.hh"
#include "core/subproblems/SortCheckSubproblem.hh"
#include "core/subproblems/SubproblemCollector.hh"
#include "core/subproblems/SubproblemDisjunction.hh"
#include "core/subproblems/SubproblemSequence.hh"
#include "core/subproblems/VariableAbstractionSubproblem.hh"

namespace
{
// Drives each kind of subproblem through solve(first, context): a call with true starts the
// search, and calls with false ask for the next solution until one fails. The fixture builds a
// theory with one sort, constants a, b, c and a binary f, and keeps their dags for use as
// bindings. enumerate() runs a subproblem to exhaustion and writes the bindings of each solution
// as text, so order and number are checked in one string. The sort check needs a membership axiom
// and builds its own module instead.
class SubproblemTest : public testing::Test
{
protected:
  // The steps depend on one another: operators are declared over the closed sort set, and dags are
  // made only once the signature and the theory are closed.
  SubproblemTest()
  {
    Sort* s = m.sort("S");
    m.closeSortSet();
    aSymbol = m.op("a", {}, s);
    MiniSymbol* bSymbol = m.op("b", {}, s);
    MiniSymbol* cSymbol = m.op("c", {}, s);
    fSymbol = m.op("f", {s, s}, s);
    m.closeSignatureAndFixUps();
    m.closeTheory();
    a = m.dag(m.term(aSymbol));
    b = m.dag(m.term(bSymbol));
    c = m.dag(m.term(cSymbol));
  }

  // The pairs of bindings of variables 0 and 1 in the order found.
  static std::string
  enumerate(Subproblem* subproblem, RewritingContext& context)
  {
    std::string result;
    // true is passed just once. Asking again until solve() fails also gives the subproblem the
    // chance to undo its last bindings. A variable left unbound appears as "(null DagNode*)".
    for (bool first = true; subproblem->solve(first, context); first = false)
      result += MiniModule::text(context.value(0)) + MiniModule::text(context.value(1)) + " ";
    return result;
  }

  MiniModule m;
  MiniSymbol* aSymbol;
  MiniSymbol* fSymbol;
  DagNode* a;
  DagNode* b;
  DagNode* c;
};
}  // namespace

TEST_F(SubproblemTest, SequenceVariesTheLastMemberFastest)
{
  RewritingContext context(2);
  SubproblemSequence sequence(new ChoiceSubproblem(0, {a, b}), new ChoiceSubproblem(1, {a, b}));
  // The second member runs through both its choices for each choice of the first, so variable 1
  // changes at every step and variable 0 only after two.
  EXPECT_EQ(enumerate(&sequence, context), "aa ab ba bb ");
  // Exhausted: every binding undone, and it can start again.
  EXPECT_EQ(context.value(0), nullptr);
  EXPECT_EQ(context.value(1), nullptr);
  EXPECT_EQ(enumerate(&sequence, context), "aa ab ba bb ");
}

TEST_F(SubproblemTest, DisjunctionSkipsOptionsThatClash)
{
  RewritingContext context(2);
  // This earlier binding decides the fate of the options below: 0 -> b contradicts it, while 0 ->
  // a agrees with it.
  context.bind(0, a);
  std::string log;
  SubproblemDisjunction disjunction;
  LocalBinding* clash = new LocalBinding(1);
  clash->addBinding(0, b);
  disjunction.addOption(clash, new ChoiceSubproblem(1, {c}, &log), nullptr);
  LocalBinding* fits = new LocalBinding(1);
  fits->addBinding(0, a);
  disjunction.addOption(fits, new ChoiceSubproblem(1, {b, c}), nullptr);
  disjunction.addOption(nullptr, nullptr, nullptr);  // no bindings, one solution
  // The first option gives nothing. The second keeps a and tries b, then c, for variable 1. The
  // third adds no binding, so variable 1 is null in its one solution.
  EXPECT_EQ(enumerate(&disjunction, context), "ab ac a(null DagNode*) ");
  EXPECT_EQ(log, "");  // the clashing option's subproblem is never called
  // Variable 0 was bound before the disjunction started, so undoing the options must leave it
  // alone.
  EXPECT_EQ(context.value(0), a);
}

TEST_F(SubproblemTest, DisjunctionBuilderWrapsOnlySeveralAlternatives)
{
  RewritingContext context(2);
  {
    DisjunctionBuilder none(context);
    Subproblem* returned = nullptr;
    // Without alternatives there is no solution to hand out, which the false result reports.
    EXPECT_FALSE(none.extract(context, returned, nullptr));
  }
  {
    DisjunctionBuilder one(context);
    Substitution local(2);
    // The context leaves variable 0 free, so this binding is what the alternative adds to it.
    local.bind(0, a);
    Subproblem* given = new ChoiceSubproblem(1, {b});
    one.addOption(local, given, nullptr);
    Subproblem* returned = nullptr;
    ASSERT_TRUE(one.extract(context, returned, nullptr));
    EXPECT_EQ(returned, given);  // handed out unchanged
    EXPECT_EQ(context.value(0), a);  // the bindings are asserted at once
    // extract() gives the subproblem away, so the caller deletes it.
    delete returned;
  }
  // Removes the a that the single alternative asserted. If it stayed, variable 0 would not be free
  // when the next block checks that nothing is asserted yet.
  context.bind(0, nullptr);
  {
    DisjunctionBuilder two(context);
    Substitution local(2);
    local.bind(0, a);
    two.addOption(local, nullptr, nullptr);
    // The same substitution is changed after the first addOption(). Both a and b turn up in the
    // answers, so the builder has to record the bindings when an option is added.
    local.bind(0, b);
    two.addOption(local, new ChoiceSubproblem(1, {a, c}), nullptr);
    Subproblem* returned = nullptr;
    ASSERT_TRUE(two.extract(context, returned, nullptr));
    EXPECT_EQ(context.value(0), nullptr);  // nothing asserted yet
    // The first alternative has no subproblem and gives one solution with variable 1 free. The
    // second gives two, one for each choice of variable 1.
    EXPECT_EQ(enumerate(returned, context), "a(null DagNode*) ba bc ");
    delete returned;
  }
}

TEST_F(SubproblemTest, CollectorMakesASequenceOnlyForTwoOrMore)
{
  SubproblemCollector collector;
  EXPECT_EQ(collector.extract(), nullptr);
  Subproblem* single = new ChoiceSubproblem(0, {a});
  collector.add(nullptr);
  collector.add(single);
  collector.add(nullptr);
  // Null entries are dropped when added, so this counts as one subproblem and comes back itself,
  // with no sequence around it.
  EXPECT_EQ(collector.extract(), single);
  delete single;
  // The extraction above also emptied the collector. Otherwise the deleted single would become a
  // member of the sequence made here.
  collector.add(new ChoiceSubproblem(0, {a, b}));
  collector.add(new ChoiceSubproblem(1, {c}));
  Subproblem* sequence = collector.extract();
  ASSERT_NE(dynamic_cast<SubproblemSequence*>(sequence), nullptr);
  RewritingContext context(2);
  // The members keep the order in which they were added: variable 0 varies over a and b, and c is
  // the only choice for variable 1.
  EXPECT_EQ(enumerate(sequence, context), "ac bc ");
  delete sequence;
  // What is still held is deleted with the collector (checked by the leak
  // checker).
  collector.add(new ChoiceSubproblem(0, {a}));
}

TEST_F(SubproblemTest, EqualityChecks)
{
  // Two separate calls give two nodes for the same f(a, a), so the check has to compare structure
  // and not pointers.
  DagNode* fab = m.dag(m.term(fSymbol, {m.term(aSymbol), m.term(aSymbol)}));
  DagNode* otherFab = m.dag(m.term(fSymbol, {m.term(aSymbol), m.term(aSymbol)}));
  Term* aTerm = m.term(aSymbol);
  bool changed;
  // normalize() returns the term to go on with, so its result replaces the pointer.
  aTerm = aTerm->normalize(true, changed);
  struct Case
  {
    // When null, the bindings of variables 1 and 0 are compared with each other. Otherwise this
    // term is compared with the binding of variable 0, and variable 1 stays unbound.
    const Term* term;
    DagNode* binding0;
    DagNode* binding1;
    // true asks for equality, false for disequality; answer is what the first solve() has to
    // return.
    bool expected;
    bool answer;
  };
  const Case cases[] = {
    {nullptr, fab, otherFab, true, true},  // equal, different nodes
    {nullptr, fab, otherFab, false, false},
    {nullptr, fab, a, true, false},
    {nullptr, fab, a, false, true},  // a disequality that holds
    {aTerm, a, nullptr, true, true},
    {aTerm, b, nullptr, true, false},
    {aTerm, b, nullptr, false, true},
  };
  for (const Case& k : cases)
    {
      RewritingContext context(2);
      context.bind(0, k.binding0);
      context.bind(1, k.binding1);
      EqualitySubproblem check(k.term, 1, nullptr, 0, k.expected);
      EXPECT_EQ(check.solve(true, context), k.answer);
      // A check has at most one solution, so the second call fails whatever the first one
      // answered.
      EXPECT_FALSE(check.solve(false, context));
    }
  // The checks only borrow the term: three cases use it one after another, and it is freed here.
  aTerm->deepSelfDestruct();
}

// A subject whose sort only a membership axiom lowers enough: matching
// defers the check, and solving it applies the axiom once.
TEST(SortCheckSubproblem, AppliesMembershipsOnceAndHasOneSolution)
{
  MiniModule m;
  Sort* big = m.sort("Big");
  Sort* small = m.sort("Small");
  Sort* other = m.sort("Other");
  // Small and Other both lie below Big but are not related, so lowering a to Small does not help a
  // check against Other.
  m.subsort(small, big);
  m.subsort(other, big);
  m.closeSortSet();
  MiniSymbol* aSymbol = m.op("a", {}, big);
  m.closeSignatureAndFixUps();
  m.mb(m.term(aSymbol), small);
  m.closeTheory();

  struct Case
  {
    Sort* sort;
    bool answer;
  };
  for (const Case& k : {Case{small, true}, Case{other, false}})
    {
      // Each case needs a fresh node, because solving the check gives the subject its sort.
      DagNode* subject = m.dag(m.term(aSymbol));
      ASSERT_EQ(subject->getSortIndex(), Sort::SORT_UNKNOWN);
      Subproblem* deferred = nullptr;
      // true together with a deferred subproblem is no final answer. It is also returned for
      // Other, where solve() then fails.
      ASSERT_TRUE(subject->checkSortOrDefer(k.sort, deferred));
      ASSERT_NE(deferred, nullptr);
      RewritingContext context(subject);
      EXPECT_EQ(deferred->solve(true, context), k.answer);
      EXPECT_EQ(context.getMembershipCount(), 1);
      EXPECT_FALSE(deferred->solve(false, context));
      // Asked again from the start: the kept answer, nothing recomputed.
      EXPECT_EQ(deferred->solve(true, context), k.answer);
      EXPECT_EQ(context.getMembershipCount(), 1);
      delete deferred;
    }
}

TEST_F(SubproblemTest, VariableAbstractionBindsThroughTheSubpatternAndRetracts)
{
  // Pattern f(X, Y) abstracted by variable 2, with X and Y variables 0, 1.
  Sort* s = aSymbol->rangeComponent()->getSort(1);
  Vector<MiniLhsAutomaton::Argument> args;
  args.append({0, s, nullptr});
  args.append({1, s, nullptr});
  MiniLhsAutomaton pattern(fSymbol, args);
  RewritingContext context(3);
  context.bind(0, a);
  // Variable 2 holds the subject that the pattern f(X, Y) is matched against when the abstraction
  // is solved.
  context.bind(2, m.dag(m.term(fSymbol, {m.term(aSymbol), m.term(aSymbol)})));
  VariableAbstractionSubproblem abstraction(&pattern, 2, 3);
  ASSERT_TRUE(abstraction.solve(true, context));
  EXPECT_EQ(MiniModule::text(context.value(1)), "a");
  // Asking again withdraws Y, which the match bound, but not X, which was already bound to a
  // beforehand.
  EXPECT_FALSE(abstraction.solve(false, context));
  EXPECT_EQ(context.value(0), a);
  EXPECT_EQ(context.value(1), nullptr);

  context.bind(0, b);  // now X clashes
  // The same object is started afresh. The subject f(a, a) needs X to be a, so with b there is no
  // match, and Y must not stay bound.
  EXPECT_FALSE(abstraction.solve(true, context));
  EXPECT_EQ(context.value(1), nullptr);
}
