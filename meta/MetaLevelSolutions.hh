// What the enumerating descent operations share (application, matching,
// search, unification, variants, narrowing): the solution-number protocol
// over the suspended states of a meta-module, and the arguments they read
// alike. Private to this folder.
//
// An enumerating operation answers solution N of a problem. Its state (a
// search, a unification problem, a variant search) is taken back from the
// meta-module's MetaOpCache when a call for the same problem left one
// there and it has not gone past N; otherwise a new one is made. The state
// is stepped once per solution up to N and kept again, so that asking for
// solutions 0, 1, 2, ... one by one costs one step each; running out of
// solutions gives the operation's failure constant and ends the state.
#ifndef QUIVE_META_META_LEVEL_SOLUTIONS_HH
#define QUIVE_META_META_LEVEL_SOLUTIONS_HH

#include <cstdint>

#include <gmpxx.h>

#include "builtins/BuiltInReplacement.hh"
#include "foundation/Diagnostics.hh"
#include "foundation/Vector.hh"
#include "meta/MetaLevelOpSymbol.hh"
#include "meta/MetaModule.hh"

class DagNode;
class MetaLevel;
class NarrowingSequenceSearch;
class RewriteSequenceSearch;
class SearchState;
class SMT_RewriteSequenceSearch;
class Substitution;
class Term;
class UnificationProblem;
class VariableInfo;
class VariantSearch;

namespace metaSolutions
{
// The context a kept state computes in, which must belong to the caller of
// each request that resumes it (so that tracing, the debugger and its
// where command follow the request); null for a state without one.
RewritingContext* keptContext(SearchState& state);
RewritingContext* keptContext(RewriteSequenceSearch& state);
RewritingContext* keptContext(SMT_RewriteSequenceSearch& state);
RewritingContext* keptContext(VariantSearch& state);
RewritingContext* keptContext(NarrowingSequenceSearch& state);
RewritingContext* keptContext(UnificationProblem& state);

// Solution N of the subject's problem replaces the subject. `make()`
// builds a new state (null when an argument does not come down); `step(s)`
// asks it for its next solution; `answer(s)` converts the current one up
// (null to fail, the state staying kept); `failure(s)` is the constant for
// no further solution. States are looked up only when `lookUp`. The module
// is protected throughout. After an abort, or a search that an interrupt
// cut short, nothing replaces the subject.
template<typename State, typename Make, typename Step, typename Answer, typename Failure>
bool
answerSolution(FreeDagNode* subject,
               RewritingContext& context,
               MetaModule* module,
               std::int64_t solutionNr,
               bool lookUp,
               Make make,
               Step step,
               Answer answer,
               Failure failure)
{
  DagNode* result;
  {
    MetaLevelOpSymbol::ModuleProtection protection(module);
    State* state = nullptr;
    std::int64_t lastSolutionNr = -1;
    CacheableState* kept;
    if (lookUp && module->getCachedState(subject, kept, lastSolutionNr))
      {
        if (lastSolutionNr <= solutionNr)
          {
            state = static_cast<State*>(kept);
            if (RewritingContext* c = keptContext(*state))
              c->reparent(&context);
          }
        else
          delete kept;
      }
    if (state == nullptr)
      {
        state = make();
        if (state == nullptr)
          return false;
        lastSolutionNr = -1;
      }
    while (lastSolutionNr < solutionNr)
      {
        if (!step(*state))
          break;
        ++lastSolutionNr;
      }
    if (lastSolutionNr < solutionNr)
      {
        // Out of solutions; or the user aborted, or pressed Control-C where
        // a search gives up at once, and nothing can be said.
        bool stopped = interrupted || MetaLevelOpSymbol::aborted(context);
        result = stopped ? nullptr : failure(*state);
        delete state;
      }
    else
      {
        module->insert(subject, state, solutionNr);
        result = answer(*state);
        if (result != nullptr && MetaLevelOpSymbol::aborted(context))
          result = nullptr;
      }
  }
  return result != nullptr && builtInReplace(subject, context, result);
}

// Arguments.
//
// A search type: '+ one or more steps, '* any number, '! to normal forms
// ('! refused when `normalForms` is false).
bool downSearchType(const MetaLevel& meta, DagNode* metaType, bool normalForms, int& searchType);
// A maximum depth: a natural, or unbounded (-1).
bool downDepth(const MetaLevel& meta, DagNode* metaBound, int& depth);
// A natural number of any size.
bool downVariableNumber(const MetaLevel& meta, DagNode* metaNat, mpz_class& number);

// The bindings of a statement's or pattern's variables in a substitution.
void bindingsOf(const VariableInfo& variables,
                const Substitution& substitution,
                Vector<Term*>& terms,
                Vector<DagNode*>& values);
}  // namespace metaSolutions

#endif
