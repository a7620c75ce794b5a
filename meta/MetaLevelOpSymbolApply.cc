// The descent operations that apply one rule to a term in a meta-module
// (metaApply at the top, metaXapply at any position between two depths)
// and those that match a pattern against a term (metaMatch at the top,
// metaXmatch at positions between two depths, with extension). All four
// enumerate their solutions through the meta-module's suspended states.
#include <climits>

#include "core/memory/DagRoot.hh"
#include "core/RewritingContext.hh"
#include "core/sorts/Sort.hh"
#include "core/statements/ConditionFragment.hh"
#include "core/statements/Rule.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "core/variable/VariableDagNode.hh"
#include "meta/MetaLevel.hh"
#include "meta/MetaLevelOpSymbol.hh"
#include "meta/MetaLevelSolutions.hh"
#include "meta/MetaModule.hh"
#include "search/MatchSearchState.hh"
#include "search/Pattern.hh"
#include "search/RewriteSearchState.hh"
#include "theories/free/FreeDagNode.hh"

using namespace metaSolutions;

namespace
{
// Enumerates rule applications and matches in a meta-module. Each of the four operations brings
// down the module and the solution number, then gives answerSolution the functions that make a
// search state, step it, turn a found solution into a meta-term and answer when there is none. The
// rewriting pair shares makeRewriteSearchState and applyRule, the matching pair makeMatchState.
// Until a state takes them over, terms, patterns and roots belong to the function that brought
// them down, which frees them on each failing path. A state's counts move to the caller's context
// after each step.
void
deleteTerms(Vector<Term*>& terms)
{
  for (Term* t : terms)
    t->deepSelfDestruct();
  terms.contractTo(0);
}

// The deepest position a maximum depth admits: unbounded is every one.
int
maximumDepth(int bound)
{
  // Only the operations with depth arguments convert their bound here: 3 stays 3 and -1 becomes
  // UNBOUNDED. metaApply and makeMatchSearchState, which work at the top, hand their -1 to the
  // state directly; converting it would open up every position.
  return bound == -1 ? PositionState::UNBOUNDED : bound;
}

// The rewrite search of metaApply and metaXapply: the label, the
// substitution and the term, in that order, from the arguments after the
// module.
RewriteSearchState*
makeRewriteSearchState(MetaLevel& meta,
                       MetaModule* m,
                       FreeDagNode* subject,
                       RewritingContext& context,
                       int minDepth,
                       int maxDepth)
{
  int label;
  Vector<Term*> variables;
  Vector<Term*> values;
  // Nothing is freed on this return, so a failing downSubstitution must leave no terms behind for
  // the caller.
  if (!meta.downQid(subject->getArgument(2), label) ||
      !meta.downSubstitution(subject->getArgument(3), m, variables, values))
    return nullptr;
  Vector<DagRoot*> roots;
  // Duplicates are tested first, so that no dag is made for a substitution that names one variable
  // twice.
  bool fits = !MetaLevelOpSymbol::repeatedVariable(variables) &&
              MetaLevelOpSymbol::dagifySubstitution(variables, values, roots, context);
  // The values now live on as dags under the roots, so their terms go on either outcome; the
  // variables are still needed by the state.
  deleteTerms(values);
  Term* t = fits ? meta.downTerm(subject->getArgument(1), m) : nullptr;
  if (t == nullptr)
    {
      // A failing dagifySubstitution has already deleted its roots, so this loop has work only
      // when the substitution fitted but the term did not come down.
      for (DagRoot* r : roots)
        delete r;
      deleteTerms(variables);
      return nullptr;
    }
  RewritingContext* sub = MetaLevelOpSymbol::makeMetaSubcontext(context, t);
  // Rules are tried on the reduced term, not on the term as given.
  sub->reduce();
  // The same subcontext lives on in the state, and stepRewrite transfers from it again after each
  // search.
  context.transferCountsFrom(*sub);
  auto* state = new RewriteSearchState(sub,
                                       label,
                                       PositionState::OWNS_CONTEXT | PositionState::OWNS_SUBSTITUTION |
                                         PositionState::NONEXEC_OK,
                                       minDepth,
                                       maxDepth);
  // The state takes over the variables and the roots, which is why neither is deleted here.
  if (!variables.empty())
    state->giveInitialSubstitution(variables, roots);
  return state;
}

bool
stepRewrite(RewriteSearchState& state, RewritingContext& context)
{
  bool found = state.findNextRewrite();
  // Transferred whether or not a rewrite was found, since a search that fails has done work too.
  context.transferCountsFrom(*state.getContext());
  return found;
}

// The rewrite the state found, made and reduced in a subcontext of the
// caller's, which is handed back (null after an abort). With `metaContext`
// the rewritten term also goes up with the hole at the rewritten position.
RewritingContext*
applyRule(MetaLevel& meta, MetaModule* m, RewriteSearchState& state, RewritingContext& context, DagRoot* metaContext)
{
  RewritingContext* stateContext = state.getContext();
  if (RewritingContext::traceNeeded)
    {
      stateContext->traceBeforeRule(state.getCurrentDag(), state.getRule());
      // Leaves before anything is built, so there is no subcontext to delete; the caller then
      // answers with a null dag.
      if (stateContext->traceAbort())
        return nullptr;
    }
  DagNode* replacement = state.getReplacement();
  // The hole goes where this copy of the replacement goes in.
  if (metaContext != nullptr)
    replacement = replacement->makeClone();
  // The extension lets rebuildDag keep the part of the position that the rule did not match. It
  // returns the whole new term and the replacement completed with that part, which only the trace
  // uses.
  auto [newTop, extended] = state.rebuildDag(replacement, state.getExtension(), state.getCurrentIndex());
  if (metaContext != nullptr)
    {
      PointerMap qidMap(8);
      PointerMap dagMap(8);
      // Taken up before the reduction below, which may rewrite the new term and lose the position
      // of the hole. The root keeps the result alive until the caller reads it.
      metaContext->setNode(meta.upContext(newTop, m, replacement, qidMap, dagMap));
    }
  RewritingContext* sub = context.makeSubcontext(newTop, RewritingContext::META_EVALUATION);
  if (RewritingContext::traceNeeded)
    sub->traceAfterRule(extended);
  sub->reduce();
  context.transferCountsFrom(*sub);
  // The rule application itself counts as one rewrite, apart from the counts of the reduction that
  // follows it.
  context.incrementRlCount();
  // The caller deletes this subcontext, once it has built its answer from the root.
  return sub;
}

bool
stepMatch(MatchSearchState& state, RewritingContext& context)
{
  bool found = state.findNextMatch();
  context.transferCountsFrom(*state.getContext());
  return found;
}

// The match state of metaMatch and metaXmatch on the pattern and the term
// (taken over), with the condition of argument 3.
MatchSearchState*
makeMatchState(MetaLevel& meta,
               MetaModule* m,
               FreeDagNode* subject,
               RewritingContext& context,
               Term* patternTerm,
               Term* t,
               bool withExtension,
               int minDepth,
               int maxDepth)
{
  Vector<ConditionFragment*> condition;
  // Pattern and term were taken over, so both go when the condition does not come down.
  if (!meta.downCondition(subject->getArgument(3), m, condition))
    {
      patternTerm->deepSelfDestruct();
      t->deepSelfDestruct();
      return nullptr;
    }
  Pattern* pattern = new Pattern(patternTerm, withExtension, condition);
  if (pattern->isBad())
    {
      // Its condition uses a variable that nothing binds.
      delete pattern;
      // The pattern owns its term and condition by now and took them with it; only the subject
      // term is left to free.
      t->deepSelfDestruct();
      return nullptr;
    }
  RewritingContext* sub = MetaLevelOpSymbol::makeMetaSubcontext(context, t);
  DagNode* root = sub->root();
  // Unlike the term of a rewrite search, this one is not reduced, so that the pattern meets it as
  // given. No reduction has computed its sort, which is therefore done here when still unknown.
  if (root->getSortIndex() == Sort::SORT_UNKNOWN)
    root->symbol()->normalizeAndComputeSort(root, *sub);
  context.transferCountsFrom(*sub);
  // The state owns the pattern as well as the context, because bindingsOf and the hole of
  // metaXmatch read it for each solution.
  return new MatchSearchState(sub,
                              pattern,
                              PositionState::OWNS_CONTEXT | PositionState::OWNS_SUBSTITUTION |
                                PositionState::OWNS_PATTERN,
                              minDepth,
                              maxDepth);
}
}  // namespace

bool
MetaLevelOpSymbol::metaApply(FreeDagNode* subject, RewritingContext& context)
{
  std::int64_t solutionNr;
  MetaModule* m = downModuleArgument(subject);
  if (m == nullptr || !metaLevel->downSaturate64(subject->getArgument(4), solutionNr))
    return false;
  // The minimum 0 with maximum -1 keeps the search at the top of the term. The label, substitution
  // and term are read only when a state is made.
  return answerSolution<RewriteSearchState>(
    subject,
    context,
    m,
    solutionNr,
    true,
    [&] { return makeRewriteSearchState(*metaLevel, m, subject, context, 0, -1); },
    [&](RewriteSearchState& s) { return stepRewrite(s, context); },
    [&](RewriteSearchState& s) -> DagNode* {
      RewritingContext* sub = applyRule(*metaLevel, m, s, context, nullptr);
      if (sub == nullptr)
        return nullptr;
      Vector<Term*> variables;
      Vector<DagNode*> values;
      // The bindings come from the state's context, where the rule matched; sub holds only the
      // rewritten term.
      bindingsOf(*s.getRule(), *s.getContext(), variables, values);
      DagNode* result = metaLevel->upResultTriple(sub->root(), variables, values, m);
      // Deleted only after upResultTriple has read its root.
      delete sub;
      return result;
    },
    [this](RewriteSearchState&) { return metaLevel->upFailureTriple(); });
}

bool
MetaLevelOpSymbol::metaXapply(FreeDagNode* subject, RewritingContext& context)
{
  std::int64_t solutionNr;
  MetaModule* m = downModuleArgument(subject);
  if (m == nullptr || !metaLevel->downSaturate64(subject->getArgument(6), solutionNr))
    return false;
  auto make = [&]() -> RewriteSearchState* {
    int minDepth;
    int maxDepth;
    // The depths come down before any term, so a failure here has nothing to free.
    if (!metaLevel->downSaturate(subject->getArgument(4), minDepth) ||
        !metaLevel->downBound(subject->getArgument(5), maxDepth))
      return nullptr;
    return makeRewriteSearchState(*metaLevel, m, subject, context, minDepth, maximumDepth(maxDepth));
  };
  return answerSolution<RewriteSearchState>(
    subject,
    context,
    m,
    solutionNr,
    true,
    make,
    [&](RewriteSearchState& s) { return stepRewrite(s, context); },
    [&](RewriteSearchState& s) -> DagNode* {
      // Held while the rewritten term is reduced, which may collect.
      DagRoot metaContext;
      RewritingContext* sub = applyRule(*metaLevel, m, s, context, &metaContext);
      if (sub == nullptr)
        return nullptr;
      Vector<Term*> variables;
      Vector<DagNode*> values;
      bindingsOf(*s.getRule(), *s.getContext(), variables, values);
      DagNode* result = metaLevel->upResult4Tuple(sub->root(), variables, values, metaContext.getNode(), m);
      delete sub;
      return result;
    },
    [this](RewriteSearchState&) { return metaLevel->upFailure4Tuple(); });
}

MatchSearchState*
MetaLevelOpSymbol::makeMatchSearchState(MetaModule* m, FreeDagNode* subject, RewritingContext& context)
{
  Term* pattern;
  Term* t;
  if (!metaLevel->downTermPair(subject->getArgument(1), subject->getArgument(2), pattern, t, m))
    return nullptr;
  // Matches the whole term only: no extension, and depths 0 and -1.
  return makeMatchState(*metaLevel, m, subject, context, pattern, t, false, 0, -1);
}

MatchSearchState*
MetaLevelOpSymbol::makeMatchSearchState2(MetaModule* m, FreeDagNode* subject, RewritingContext& context)
{
  int minDepth;
  int maxDepth;
  if (!metaLevel->downSaturate(subject->getArgument(4), minDepth) ||
      !metaLevel->downBound(subject->getArgument(5), maxDepth))
    return nullptr;
  // No kind check between them: a pattern of another kind matches nowhere.
  Term* pattern = metaLevel->downTerm(subject->getArgument(1), m);
  if (pattern == nullptr)
    return nullptr;
  Term* t = metaLevel->downTerm(subject->getArgument(2), m);
  if (t == nullptr)
    {
      // makeMatchState has not taken the pattern over yet, so it is freed by hand.
      pattern->deepSelfDestruct();
      return nullptr;
    }
  return makeMatchState(*metaLevel, m, subject, context, pattern, t, true, minDepth, maximumDepth(maxDepth));
}

bool
MetaLevelOpSymbol::metaMatch(FreeDagNode* subject, RewritingContext& context)
{
  std::int64_t solutionNr;
  MetaModule* m = downModuleArgument(subject);
  if (m == nullptr || !metaLevel->downSaturate64(subject->getArgument(4), solutionNr))
    return false;
  return answerSolution<MatchSearchState>(
    subject,
    context,
    m,
    solutionNr,
    solutionNr > 0,
    [&] { return makeMatchSearchState(m, subject, context); },
    [&](MatchSearchState& s) { return stepMatch(s, context); },
    [&](MatchSearchState& s) {
      Vector<Term*> variables;
      Vector<DagNode*> values;
      bindingsOf(*s.getPattern(), *s.getContext(), variables, values);
      PointerMap qidMap(8);
      PointerMap dagMap(8);
      return metaLevel->upSubstitution(variables, values, m, qidMap, dagMap);
    },
    [this](MatchSearchState&) { return metaLevel->upNoMatchSubst(); });
}

bool
MetaLevelOpSymbol::metaXmatch(FreeDagNode* subject, RewritingContext& context)
{
  std::int64_t solutionNr;
  MetaModule* m = downModuleArgument(subject);
  // The number is argument 6 here, since arguments 4 and 5 are the depths that
  // makeMatchSearchState2 reads.
  if (m == nullptr || !metaLevel->downSaturate64(subject->getArgument(6), solutionNr))
    return false;
  return answerSolution<MatchSearchState>(
    subject,
    context,
    m,
    solutionNr,
    solutionNr > 0,
    [&] { return makeMatchSearchState2(m, subject, context); },
    [&](MatchSearchState& s) { return stepMatch(s, context); },
    [&](MatchSearchState& s) {
      Vector<Term*> variables;
      Vector<DagNode*> values;
      bindingsOf(*s.getPattern(), *s.getContext(), variables, values);
      // The matched position, shown as the hole: a variable of no name.
      Sort* sort = s.getPattern()->getLhs()->getSort();
      DagNode* hole = new VariableDagNode(m->instantiateVariable(sort), 0, -1);
      DagNode* whole = s.rebuildDag(hole, s.getExtension(), s.getCurrentIndex()).first;
      // The hole is passed along with the whole term and must be the very node put into it, so
      // that its place can be recognised.
      return metaLevel->upMatchPair(variables, values, whole, hole, m);
    },
    [this](MatchSearchState&) { return metaLevel->upNoMatchPair(); });
}
