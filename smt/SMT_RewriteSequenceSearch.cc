// Breadth-first search over states modulo SMT.
#include "smt/SMT_RewriteSequenceSearch.hh"

#include <sstream>
#include <string>

#include "core/DagNode.hh"
#include "core/statements/EqualityConditionFragment.hh"
#include "core/Module.hh"
#include "core/RewritingContext.hh"
#include "core/Term.hh"
#include "core/variable/VariableDagNode.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Diagnostics.hh"
#include "search/MatchSearchState.hh"
#include "smt/SMT_Constraint.hh"
#include "smt/SMT_EngineWrapper.hh"
#include "smt/SMT_Info.hh"
#include "smt/SMT_RewriteSearchState.hh"

namespace
{
// Searches breadth-first through states, each a term with a constraint, for terms that match the
// goal under a constraint that the match can satisfy. The constructor turns the condition into the
// first state's constraint and collects the goal's SMT variables. findNextMatch() filters the
// matches in the current state through checkMatch() and, when they run out, asks findNextState()
// for another state. That one draws rewrites from the state being expanded, and makeNewState()
// appends them to the list of states, which doubles as the queue. All steps share one engine, so
// the order of its assertions ties them together.
std::string
fragmentText(ConditionFragment* fragment)
{
  Vector<ConditionFragment*> one(1);
  one[0] = fragment;
  std::ostringstream s;
  Module::printConditionPlain(s, one);
  return s.str();
}

DagNode*
dagOf(Term* term)
{
  bool changed;
  return term->normalize(false, changed)->termToDag(false);
}
}  // namespace

SMT_RewriteSequenceSearch::SMT_RewriteSequenceSearch(RewritingContext* initial,
                                                     int searchType,
                                                     Term* goal,
                                                     const Vector<ConditionFragment*>& condition,
                                                     const SMT_Info& info,
                                                     SMT_EngineWrapper* engine,
                                                     int maxDepth,
                                                     const mpz_class& variableBase)
  : Pattern(goal, false),
    searchType(searchType),
    smtInfo(info),
    engine(engine),
    maxDepth(searchType == ONE_STEP ? 1 : maxDepth),
    offerInitial(searchType == ANY_STEPS),
    untranslated(false),
    exhausted(false),
    expanding(0),
    solutionState(-1),
    goalMatcher(nullptr),
    finalConstraint(nullptr)
{
  // Assertions left from earlier use would be taken together with the first state's constraint.
  engine->clearAssertions();
  DagNode* root = initial->root();
  if (root->getSortIndex() == Sort::SORT_UNKNOWN)
    root->symbol()->normalizeAndComputeSort(root, *initial);
  State* s = new State{variableBase, nullptr, initial, translateCondition(condition), -1, 0};
  states.append(s);
  // No ownership flags are passed, since the destructor of this object deletes both the context
  // and the engine. With a maxDepth argument of 0 the first state gets no rewrites, and
  // findNextState() has nothing to expand.
  if (s->constraint != nullptr && maxDepth != 0)
    s->rewrites = new SMT_RewriteSearchState(initial, s->constraint, info, engine, variableBase);
  findSMT_Variables();
  // From here on the condition lives only in the first state's constraint, so its fragments, which
  // this object was given to own, can go.
  for (ConditionFragment* f : condition)
    delete f;
}

SMT_RewriteSequenceSearch::~SMT_RewriteSequenceSearch()
{
  // The order matters: the matcher and the rewrites go before the contexts they work in. A state
  // stands after its parent in the list, so going backwards deletes a subcontext before the
  // context it was made from. The engine goes last because the rewrites point to it.
  delete goalMatcher;
  for (int i = states.length() - 1; i >= 0; --i)
    {
      State* s = states[i];
      delete s->rewrites;
      delete s->context;
      delete s;
    }
  delete engine;
}

RewritingContext*
SMT_RewriteSequenceSearch::getContext() const
{
  return states[0]->context;
}

DagNode*
SMT_RewriteSequenceSearch::getStateDag(int stateNr) const
{
  return states[stateNr]->context->root();
}

const Substitution*
SMT_RewriteSequenceSearch::getSubstitution() const
{
  return goalMatcher->getContext();
}

void
SMT_RewriteSequenceSearch::markReachableNodes()
{
  for (const auto& [index, dag] : smtVariableDags)
    dag->mark();
  for (State* s : states)
    {
      if (s->constraint != nullptr)
        s->constraint->mark();
    }
  if (finalConstraint != nullptr)
    finalConstraint->mark();
}

DagNode*
SMT_RewriteSequenceSearch::translateCondition(const Vector<ConditionFragment*>& condition)
{
  const LineNumber& goalPosition = *getLhs();
  DagNode* constraint = nullptr;
  // A bad fragment does not end the loop, so each one gets its own warning. The untranslated flag
  // then makes findNextMatch() answer false at once.
  for (ConditionFragment* f : condition)
    {
      EqualityConditionFragment* e = dynamic_cast<EqualityConditionFragment*>(f);
      if (e == nullptr)
        {
          IssueWarning(goalPosition << ": condition fragment " << fragmentText(f)
                                    << " not supported for searching modulo SMT.");
          untranslated = true;
          continue;
        }
      DagNode* piece;
      switch (SMT_Constraint::makePiece(smtInfo, dagOf(e->getLhs()), dagOf(e->getRhs()), piece))
        {
        case SMT_Constraint::TRIVIAL:
          break;
        case SMT_Constraint::MADE:
          constraint = SMT_Constraint::conjoin(smtInfo, constraint, piece);
          break;
        case SMT_Constraint::NO_EQUALITY_OPERATOR:
          IssueWarning(static_cast<const LineNumber&>(*e->getLhs())
                       << ": no SMT equality operator available for condition fragment " << fragmentText(f));
          untranslated = true;
          break;
        }
    }
  // An empty or wholly trivial condition still needs a dag to assert, and the truth constant
  // serves. Without one the result is null, and the constructor then makes no rewrites for the
  // first state.
  if (constraint == nullptr)
    {
      if (smtInfo.getTrueSymbol() != nullptr)
        constraint = smtInfo.getTrueSymbol()->createDagNode(Vector<DagNode*>());
      else
        {
          IssueWarning(goalPosition << ": no SMT truth constant available for searching modulo SMT.");
          untranslated = true;
        }
    }
  return constraint;
}

// Without an equality for its kind, a goal variable's binding could not
// be tied to the state's constraint.
void
SMT_RewriteSequenceSearch::findSMT_Variables()
{
  int nrVariables = getNrRealVariables();
  for (int i = 0; i < nrVariables; ++i)
    {
      VariableTerm* v = static_cast<VariableTerm*>(index2Variable(i));
      // Such a variable is settled by matching alone and adds nothing to the constraint.
      if (smtInfo.getType(v->getSort()) == SMT_Info::NOT_SMT)
        continue;
      DagNode* d = new VariableDagNode(v->symbol(), v->id(), i);
      // Only the left argument decides the operator, so the variable's dag can stand for both
      // sides before any binding is known.
      if (smtInfo.getEqualityOperator(d, d) == nullptr)
        {
          IssueWarning(static_cast<const LineNumber&>(*getLhs()) << ": no SMT equality operator available for goal variable "
                                                                 << quoted(static_cast<const Term*>(v))
                                                                 << ".");
          untranslated = true;
          continue;
        }
      smtVariables.insert(i);
      smtVariableDags[i] = d;
    }
}

bool
SMT_RewriteSequenceSearch::findNextMatch()
{
  if (untranslated)
    return false;
  for (;;)
    {
      // A matcher kept from the last call may have more matches in the same state, and these come
      // before any new state.
      if (goalMatcher != nullptr)
        {
          while (goalMatcher->findNextMatch())
            {
              if (checkMatch())
                return true;
            }
          delete goalMatcher;
          goalMatcher = nullptr;
        }
      int stateNr = findNextState();
      if (stateNr == -1)
        return false;
      solutionState = stateNr;
      RewritingContext* context = states[stateNr]->context;
      // Matching binds variables in a subcontext, apart from the state's own context, whose
      // substitution the rewriting uses. The matcher owns the subcontext and deletes it.
      RewritingContext* matchContext = context->makeSubcontext(context->root(), RewritingContext::UNSPECIFIED);
      goalMatcher = new MatchSearchState(matchContext, this, PositionState::OWNS_CONTEXT, 0, -1);
    }
}

int
SMT_RewriteSequenceSearch::findNextState()
{
  // The first state is offered at most once. Since expanding stays at 0, the next call goes on to
  // its rewrites.
  if (offerInitial)
    {
      offerInitial = false;
      if (engine->assertDag(states[0]->constraint) == SMT_EngineWrapper::SAT)
        return 0;
    }
  if (exhausted)
    return -1;
  for (;;)
    {
      State* s = states[expanding];
      if (s->rewrites != nullptr)
        {
          if (s->rewrites->findNextRewrite())
            return makeNewState();
          delete s->rewrites;
          s->rewrites = nullptr;
          // An abort ends the whole search, not just this state.
          if (getContext()->traceAbort())
            return -1;
        }
      // States are listed by rising depth, so if the next one is at the limit, none after it can
      // be expanded either. With maxDepth 1 the rewrites of the first state are still offered as
      // they are made, but not expanded. A negative maxDepth equals no depth and so sets no limit.
      if (expanding + 1 == states.length() || states[expanding + 1]->depth == maxDepth)
        {
          exhausted = true;
          return -1;
        }
      s = states[++expanding];
      // The constraint of the state just finished must not weigh on the next one, which asserts
      // its own on its first findNextRewrite(). Its fresh variables count on from its own number,
      // past those its path has already used.
      engine->clearAssertions();
      s->rewrites = new SMT_RewriteSearchState(s->context, s->constraint, smtInfo, engine, s->variableNumber);
    }
}

int
SMT_RewriteSequenceSearch::makeNewState()
{
  State* parent = states[expanding];
  SMT_RewriteSearchState* r = parent->rewrites;
  // The new term becomes the root of its own context, so it outlasts the next rewrite of the
  // parent, which replaces newTerm.
  RewritingContext* context = parent->context->makeSubcontext(r->getNewTerm(), RewritingContext::UNSPECIFIED);
  states.append(new State{r->getMaxVariableNumber(), nullptr, context, r->getNewConstraint(), expanding, parent->depth + 1});
  return states.length() - 1;
}

bool
SMT_RewriteSequenceSearch::checkMatch()
{
  const Substitution& match = *goalMatcher->getContext();
  DagNode* equalities = nullptr;
  for (int i : smtVariables)
    {
      DagNode* variable = smtVariableDags[i];
      Vector<DagNode*> args(2);
      args[0] = variable;
      args[1] = match.value(i);
      // The operator cannot be null, because findSMT_Variables() kept only variables whose kind
      // has one.
      DagNode* piece = smtInfo.getEqualityOperator(variable, args[1])->createDagNode(args);
      equalities = SMT_Constraint::conjoin(smtInfo, equalities, piece);
    }
  DagNode* constraint = states[solutionState]->constraint;
  // Without SMT variables in the goal this is the final answer, and no solver call is needed: the
  // state was found satisfiable before it was offered.
  finalConstraint = constraint;
  if (equalities == nullptr)
    return true;
  // The engine still holds the state's constraint: asserted by findNextState() for the first
  // state, and for a new one made up of the parent's constraint and the condition that
  // completeRewrite() pushed. Checking the equalities alone therefore tests them together with it,
  // and any answer but SAT rejects the match.
  if (engine->checkDag(equalities) != SMT_EngineWrapper::SAT)
    return false;
  finalConstraint = SMT_Constraint::conjoin(smtInfo, constraint, equalities);
  return true;
}
