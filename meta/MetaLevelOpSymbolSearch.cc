// The descent operations that search the states reachable from a term in
// a meta-module: by rewriting (metaSearch, metaSearchPath), by rewriting
// modulo SMT constraints (metaSmtSearch), by narrowing (metaNarrow towards
// a goal, metaNarrow2 without one); and metaCheck, which asks the SMT
// solver whether a constraint is satisfiable. A build without the solver
// leaves the two SMT operations unreduced, after its one notice.
#include <iostream>

#include "core/RewritingContext.hh"
#include "core/statements/ConditionFragment.hh"
#include "core/Term.hh"
#include "foundation/Diagnostics.hh"
#include "foundation/TermAttribute.hh"
#include "meta/MetaLevel.hh"
#include "meta/MetaLevelOpSymbol.hh"
#include "meta/MetaLevelSolutions.hh"
#include "meta/MetaModule.hh"
#include "search/FreshVariableSource.hh"
#include "search/NarrowingSequenceSearch.hh"
#include "search/Pattern.hh"
#include "search/PositionState.hh"
#include "search/RewriteSequenceSearch.hh"
#include "smt/SMT.hh"
#include "theories/free/FreeDagNode.hh"

using namespace metaSolutions;

namespace
{
// The search of metaSearch and metaSearchPath: the start term T, the
// pattern P, the condition, the search type and the depth bound in
// arguments 1 to 5.
RewriteSequenceSearch*
makeRewriteSequenceSearch(MetaLevel& meta, MetaModule* m, FreeDagNode* subject, RewritingContext& context)
{
  int searchType;
  int maxDepth;
  Term* start;
  Term* goal;
  // downTermPair stands last in the chain, so a search type or depth that does not come down
  // returns before either term has been built.
  if (!downSearchType(meta, subject->getArgument(4), true, searchType) ||
      !downDepth(meta, subject->getArgument(5), maxDepth) ||
      !meta.downTermPair(subject->getArgument(1), subject->getArgument(2), start, goal, m))
    return nullptr;
  Vector<ConditionFragment*> condition;
  if (!meta.downCondition(subject->getArgument(3), m, condition))
    {
      // No pattern or subcontext has taken the terms yet, so both must be destroyed here.
      start->deepSelfDestruct();
      goal->deepSelfDestruct();
      return nullptr;
    }
  // The pattern takes over the goal and the condition. From here on deleting the pattern is what
  // frees them, and destroying the goal separately would free it twice.
  Pattern* pattern = new Pattern(goal, false, condition);
  if (pattern->isBad())
    {
      // Its condition uses a variable that nothing binds.
      delete pattern;
      // The start term is the one thing the pattern does not hold, and it has not yet gone into a
      // subcontext.
      start->deepSelfDestruct();
      return nullptr;
    }
  // The search reduces the start term when it makes its first state.
  RewritingContext* sub = MetaLevelOpSymbol::makeMetaSubcontext(context, start);
  // Nothing is left to free at this point: makeMetaSubcontext has consumed the start term, and the
  // subcontext and pattern now go with the search.
  return new RewriteSequenceSearch(sub, searchType, pattern, maxDepth);
}

// One more solution; the search's counts go to the caller, and under
// verbose a line tells how many states the search holds.
bool
stepSearch(RewriteSequenceSearch& search, RewritingContext& context, const char* operation)
{
  bool found = search.findNextMatch();
  // Done whether or not a match was found, since an attempt that ends without one has also done
  // rewriting that the caller's totals must include.
  context.transferCountsFrom(*search.getContext());
  if (verboseEnabled)
    {
      std::cout << TermAttribute(TermAttribute::CYAN) << operation << ": visited " << search.getStateCount()
                << " states." << TermAttribute(TermAttribute::RESET) << '\n';
    }
  return found;
}

// The narrowing search of metaNarrow (the start term and a goal pattern)
// and of metaNarrow2 (no goal: every state reached is a solution).
NarrowingSequenceSearch*
makeNarrowingSequenceSearch(MetaModule* m,
                            RewritingContext& context,
                            Term* start,
                            int searchType,
                            Pattern* goal,
                            int maxDepth,
                            int narrowingFlags)
{
  // The start term is consumed here, so the callers must not destroy it afterwards. Each search
  // also gets a fresh variable source of its own, built for the module with no starting number.
  RewritingContext* sub = MetaLevelOpSymbol::makeMetaSubcontext(context, start);
  return new NarrowingSequenceSearch(sub, searchType, goal, maxDepth, narrowingFlags, new FreshVariableSource(m));
}
}  // namespace

// Hands answerSolution four callables: one makes the search, one steps it to its next match, one
// lifts the match found and one lifts the failure. Arguments that do not come down leave the
// operation unreduced, which is a different outcome from a search that runs out of solutions and
// answers with the failure triple.
bool
MetaLevelOpSymbol::metaSearch(FreeDagNode* subject, RewritingContext& context)
{
  std::int64_t solutionNr;
  MetaModule* m = downModuleArgument(subject);
  if (m == nullptr || !metaLevel->downSaturate64(subject->getArgument(6), solutionNr))
    return false;
  return answerSolution<RewriteSequenceSearch>(
    subject,
    context,
    m,
    solutionNr,
    true,
    [&] { return makeRewriteSequenceSearch(*metaLevel, m, subject, context); },
    [&](RewriteSequenceSearch& s) { return stepSearch(s, context, "metaSearch"); },
    [&](RewriteSequenceSearch& s) {
      // The bindings are those of the goal's variables in the current substitution, so they belong
      // to the latest match and must be read before the search is stepped again.
      Vector<Term*> variables;
      Vector<DagNode*> values;
      bindingsOf(*s.getGoal(), *s.getSubstitution(), variables, values);
      return metaLevel->upResultTriple(s.getStateDag(s.getSolutionState()), variables, values, m);
    },
    [this](RewriteSequenceSearch&) { return metaLevel->upFailureTriple(); });
}

// Takes its arguments in the same positions as metaSearch and builds the same search. What differs
// is the answer: a trace lifted from the search itself, in place of the final state and its
// bindings.
bool
MetaLevelOpSymbol::metaSearchPath(FreeDagNode* subject, RewritingContext& context)
{
  std::int64_t solutionNr;
  MetaModule* m = downModuleArgument(subject);
  if (m == nullptr || !metaLevel->downSaturate64(subject->getArgument(6), solutionNr))
    return false;
  return answerSolution<RewriteSequenceSearch>(
    subject,
    context,
    m,
    solutionNr,
    true,
    [&] { return makeRewriteSequenceSearch(*metaLevel, m, subject, context); },
    [&](RewriteSequenceSearch& s) { return stepSearch(s, context, "metaSearchPath"); },
    [&](RewriteSequenceSearch& s) { return metaLevel->upTrace(s, m); },
    [this](RewriteSequenceSearch&) { return metaLevel->upFailureTrace(); });
}

// The arguments run as in metaSearch up to the search type in 4. Then 5 holds the variable number,
// which moves the depth bound to 6 and the solution number to 7.
bool
MetaLevelOpSymbol::metaSmtSearch(FreeDagNode* subject, RewritingContext& context)
{
  if (!smtSolverAvailable)
    {
      reportMissingSmtSolver();
      return false;
    }
#if QUIVE_HAVE_CVC4
  std::int64_t solutionNr;
  MetaModule* m = downModuleArgument(subject);
  // A module that is not valid for SMT rewriting is turned away before any search is built, and
  // the subject stays unreduced.
  if (m == nullptr || !m->validForSMT_Rewriting() || !metaLevel->downSaturate64(subject->getArgument(7), solutionNr))
    return false;
  auto make = [&]() -> SMT_RewriteSequenceSearch* {
    mpz_class variableNumber;
    int searchType;
    int maxDepth;
    Term* start;
    Term* goal;
    // The terms come down last here too, so the three checks before them can fail with nothing to
    // free.
    if (!downVariableNumber(*metaLevel, subject->getArgument(5), variableNumber) ||
        !downSearchType(*metaLevel, subject->getArgument(4), false, searchType) ||
        !downDepth(*metaLevel, subject->getArgument(6), maxDepth) ||
        !metaLevel->downTermPair(subject->getArgument(1), subject->getArgument(2), start, goal, m))
      return nullptr;
    Vector<ConditionFragment*> condition;
    if (!metaLevel->downCondition(subject->getArgument(3), m, condition))
      {
        // Both terms are still held here, as neither the subcontext nor the search has been made.
        start->deepSelfDestruct();
        goal->deepSelfDestruct();
        return nullptr;
      }
    RewritingContext* sub = makeMetaSubcontext(context, start);
    SMT_Info& info = m->getSMT_Info();
    // The search takes the goal and the condition directly, with no Pattern between. It and its
    // VariableGenerator are built from the same SMT_Info, which is a reference into the module, so
    // the module has to outlive the search.
    auto* search = new SMT_RewriteSequenceSearch(sub, searchType, goal, condition, info, new VariableGenerator(info),
                                                 maxDepth, variableNumber);
    if (search->hasUntranslatedCondition())
      {
        // The search would report states the condition does not allow
        // (it has said why): no answer rather than a wrong one.
        delete search;
        // The subcontext, goal and condition went to the search when it was made, so none of them
        // is freed separately.
        return nullptr;
      }
    return search;
  };
  // Adds one rule rewrite to the caller's count for each solution found, however many states were
  // visited on the way. Three solutions add 3, and the failing step after them adds nothing. This
  // differs from stepSearch, which transfers the counts of the search's context.
  auto step = [&](SMT_RewriteSequenceSearch& s) {
    bool found = s.findNextMatch();
    if (found)
      context.incrementRlCount();
    return found;
  };
  auto answer = [&](SMT_RewriteSequenceSearch& s) {
    Vector<Term*> variables;
    Vector<DagNode*> values;
    bindingsOf(s, *s.getSubstitution(), variables, values);
    // The state's dag and its variable number must come from the same state, so its index is
    // fetched once and used for both.
    int solution = s.getSolutionState();
    return metaLevel->upSmtResult(s.getStateDag(solution), variables, values, s.getSMT_VarIndices(),
                                  s.getFinalConstraint(), s.getStateVariableNumber(solution), m);
  };
  return answerSolution<SMT_RewriteSequenceSearch>(
    subject, context, m, solutionNr, true, make, step, answer, [this](SMT_RewriteSequenceSearch&) {
      return metaLevel->upSmtFailure();
    });
#else
  (void) subject;
  (void) context;
  return false;
#endif
}

// Puts a single question to the solver, so there is no solution number and no answerSolution. That
// is why the module's protection is taken here by hand.
bool
MetaLevelOpSymbol::metaCheck(FreeDagNode* subject, RewritingContext& context)
{
  if (!smtSolverAvailable)
    {
      reportMissingSmtSolver();
      return false;
    }
#if QUIVE_HAVE_CVC4
  MetaModule* m = downModuleArgument(subject);
  if (m == nullptr)
    return false;
  Term* t = metaLevel->downTerm(subject->getArgument(1), m);
  if (t == nullptr)
    return false;
  // Declared outside the block because the answer is lifted after the module's protection has
  // ended.
  int verdict;
  {
    // Declared ahead of the solver, and so destroyed after it: the solver refers to the module's
    // SMT_Info and must be gone before the protection is released.
    ModuleProtection protection(m);
    bool changed;
    t = t->normalize(false, changed);
    DagNode* d = t->termToDag(false);
    VariableGenerator solver(m->getSMT_Info());
    verdict = solver.checkDag(d);
    if (verdict == SMT_EngineWrapper::BAD_DAG)
      IssueAdvisory("term " << quoted(static_cast<const Term*>(t)) << " is not a valid SMT Boolean expression.");
    else if (verdict == SMT_EngineWrapper::SAT_UNKNOWN)
      IssueAdvisory("sat solver could not determined satisfiability of " << quoted(static_cast<const Term*>(t))
                                                                          << '.');
    // Kept until now because both advisories quote the term.
    t->deepSelfDestruct();
  }
  // A bad term or an undecided one leaves the operation unreduced. Answering false for these would
  // wrongly claim that the constraint is unsatisfiable.
  if (verdict != SMT_EngineWrapper::SAT && verdict != SMT_EngineWrapper::UNSAT)
    return false;
  return builtInReplace(subject, context, metaLevel->upBool(verdict == SMT_EngineWrapper::SAT));
#else
  (void) subject;
  (void) context;
  return false;
#endif
}

// Has no condition argument, so the search type, depth and solution number sit at 3, 4 and 5, each
// one lower than in metaSearch.
bool
MetaLevelOpSymbol::metaNarrow(FreeDagNode* subject, RewritingContext& context)
{
  std::int64_t solutionNr;
  MetaModule* m = downModuleArgument(subject);
  if (m == nullptr || !metaLevel->downSaturate64(subject->getArgument(5), solutionNr))
    return false;
  auto make = [&]() -> NarrowingSequenceSearch* {
    int searchType;
    int maxDepth;
    Term* start;
    Term* goal;
    if (!downSearchType(*metaLevel, subject->getArgument(3), true, searchType) ||
        !downDepth(*metaLevel, subject->getArgument(4), maxDepth) ||
        !metaLevel->downTermPair(subject->getArgument(1), subject->getArgument(2), start, goal, m))
      return nullptr;
    // The goal passes to the pattern and the start term to the subcontext, so neither is destroyed
    // here.
    return makeNarrowingSequenceSearch(
      m, context, start, searchType, new Pattern(goal, false), maxDepth, PositionState::NONEXEC_OK);
  };
  // Narrowing's own counts stay in the search.
  auto step = [](NarrowingSequenceSearch& s) { return s.findNextMatch(); };
  // The state is read from the search's current state context, so this holds for the latest match
  // only, as the bindings do.
  auto answer = [&](NarrowingSequenceSearch& s) {
    Vector<Term*> variables;
    Vector<DagNode*> values;
    bindingsOf(*s.getGoal(), *s.getSubstitution(), variables, values);
    return metaLevel->upResultTriple(s.getStateContext()->root(), variables, values, m);
  };
  return answerSolution<NarrowingSequenceSearch>(
    subject, context, m, solutionNr, true, make, step, answer, [this](NarrowingSequenceSearch&) {
      return metaLevel->upFailureTriple();
    });
}

// With no goal term the search type moves down to argument 2 and the depth to 3, while argument 4
// is a Boolean that restricts the narrowing positions. There is no goal whose variables could be
// bound, so the answer is a pair of term and type without a substitution.
bool
MetaLevelOpSymbol::metaNarrow2(FreeDagNode* subject, RewritingContext& context)
{
  std::int64_t solutionNr;
  MetaModule* m = downModuleArgument(subject);
  if (m == nullptr || !metaLevel->downSaturate64(subject->getArgument(5), solutionNr))
    return false;
  auto make = [&]() -> NarrowingSequenceSearch* {
    int searchType;
    int maxDepth;
    bool firstPositionOnly;
    // The start term is brought down after these, so that a failure among them leaves no term
    // behind.
    if (!downSearchType(*metaLevel, subject->getArgument(2), true, searchType) ||
        !downDepth(*metaLevel, subject->getArgument(3), maxDepth) ||
        !metaLevel->downBool(subject->getArgument(4), firstPositionOnly))
      return nullptr;
    Term* start = metaLevel->downTerm(subject->getArgument(1), m);
    if (start == nullptr)
      return nullptr;
    int flags = PositionState::NONEXEC_OK;
    // The flag is added to NONEXEC_OK and does not replace it, so both settings hold together.
    if (firstPositionOnly)
      flags |= PositionState::FIRST_NARROWING_POSITION;
    return makeNarrowingSequenceSearch(m, context, start, searchType, nullptr, maxDepth, flags);
  };
  auto step = [](NarrowingSequenceSearch& s) { return s.findNextMatch(); };
  auto answer = [&](NarrowingSequenceSearch& s) {
    // The state's variables go up under fresh names, numbered on from
    // those of the states answered before it.
    int base = s.getVariableTotalBefore() - m->getMinimumSubstitutionSize();
    // The base leaves out the module's minimum substitution size: a total of 12 before this state
    // with a minimum of 8 gives 4. The generator has to be set before upResultPair, which lifts
    // the variables.
    metaLevel->setVariableGenerator(s.getGenerator(), base);
    DagNode* result = metaLevel->upResultPair(s.getStateContext()->root(), m);
    // The MetaLevel object outlives this answer. Left set, the generator would go on renaming
    // variables in later results, and would dangle once the search is deleted.
    metaLevel->setVariableGenerator(nullptr, 0);
    return result;
  };
  return answerSolution<NarrowingSequenceSearch>(
    subject, context, m, solutionNr, true, make, step, answer, [this](NarrowingSequenceSearch&) {
      return metaLevel->upFailurePair();
    });
}
