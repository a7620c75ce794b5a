// Matching towers of an iterated operator.
#include "theories/s/S_LhsAutomaton.hh"

#include "core/sorts/ConnectedComponent.hh"
#include "core/Substitution.hh"
#include "core/subproblems/SubproblemSequence.hh"
#include "core/Term.hh"
#include "core/subproblems/VariableAbstractionSubproblem.hh"
#include "core/variable/VariableTerm.hh"
#include "theories/s/S_DagNode.hh"
#include "theories/s/S_ExtensionInfo.hh"
#include "theories/s/S_Subproblem.hh"
#include "theories/s/S_Symbol.hh"

namespace
{
// A node's count in the representation Count; false when it does not fit.
inline bool
readCount(const S_DagNode* d, std::uint64_t& out)
{
  // Callers must test the result, since `out` is left unset on failure.
  if (!d->hasSmallCount())
    return false;
  out = d->getSmallCount();
  return true;
}

inline bool
readCount(const S_DagNode* d, mpz_class& out)
{
  // getCount may answer with a reference to an integer other than `out`, so the value is copied
  // only in that case.
  const mpz_class& c = d->getCount(out);
  if (&c != &out)
    out = c;
  return true;
}

inline const mpz_class&
asMpz(std::uint64_t n, mpz_class& scratch)
{
  // The result refers to the caller's scratch, so it holds only while that scratch lives and is
  // not reused.
  scratch = static_cast<unsigned long>(n);
  return scratch;
}

inline const mpz_class&
asMpz(const mpz_class& n, mpz_class& /* scratch */)
{
  return n;
}

inline bool
isZero(std::uint64_t n)
{
  return n == 0;
}

inline bool
isZero(const mpz_class& n)
{
  return sgn(n) == 0;
}

// The match left the outer d applications unmatched.
template<class Count>
inline void
leaveUnmatched(S_ExtensionInfo* e, const Count& d)
{
  // The scratch may be local because setUnmatchedCount assigns the value into the record.
  mpz_class scratch;
  e->setUnmatchedCount(asMpz(d, scratch));
  e->setWholeMatched(false);
  e->setFilledByMatch(true);
}
}  // namespace

// A smallCount of 0 sends match to the GMP version. The kind starts as GROUND_ARGUMENT with a null
// term, so addArgument must run before the first match.
S_LhsAutomaton::S_LhsAutomaton(S_Symbol* symbol, const mpz_class& count, bool matchAtTop)
  : topSymbol(symbol),
    count(count),
    smallCount(count < S_DagNode::SMALL_LIMIT ? count.get_ui() : 0),
    matchAtTop(matchAtTop),
    kind(GROUND_ARGUMENT),
    groundArgument(nullptr),
    argumentAutomaton(nullptr),
    variableIndex(-1),
    variableSort(nullptr)
{
}

S_LhsAutomaton::~S_LhsAutomaton()
{
  // Only the compiled subpattern is owned; it is null for a ground or variable argument, where the
  // delete does nothing. The ground term is borrowed and must outlive the automaton.
  delete argumentAutomaton;
}

bool
S_LhsAutomaton::addArgument(Term* argument,
                            int abstractionIndex,
                            const VariableInfo& variableInfo,
                            NatSet& boundUniquely)
{
  if (argument->ground())
    {
      kind = GROUND_ARGUMENT;
      groundArgument = argument;
      return false;
    }
  if (VariableTerm* v = dynamic_cast<VariableTerm*>(argument))
    {
      kind = VARIABLE_ARGUMENT;
      variableIndex = v->getIndex();
      variableSort = v->getSort();
      // A successful match fixes this variable to one value when the counts are equal or there is
      // no extension record; with a record, S_Subproblem may enumerate its values.
      boundUniquely.insert(variableIndex);
      return false;
    }
  bool likely;
  argumentAutomaton = argument->compileLhsWithBinding(false, variableInfo, boundUniquely, likely);
  // An index of -1 means that no abstraction variable was assigned, so the subpattern is matched
  // against u alone and never against a tower of this symbol.
  if (abstractionIndex == -1)
    {
      kind = ALIEN_ARGUMENT;
      return likely;
    }
  kind = ABSTRACTED_ARGUMENT;
  variableIndex = abstractionIndex;
  // The abstraction variable gets the error sort of the argument's kind, which lies above the
  // kind's other sorts, so the sort test does not narrow the candidates; the subpattern does that.
  variableSort = argument->getComponent()->getSort(Sort::ERROR_SORT);
  return true;
}

bool
S_LhsAutomaton::match(DagNode* subject,
                      Substitution& solution,
                      Subproblem*& returnedSubproblem,
                      ExtensionInfo* extensionInfo)
{
  // Cleared before the first test, so a failed match or one that needs no further solving hands
  // back null.
  returnedSubproblem = nullptr;
  if (subject->symbol() != topSymbol)
    return false;
  S_DagNode* s = static_cast<S_DagNode*>(subject);
  // Only a statement's top passes an extension record; a pattern compiled
  // for the top and asked without one matches the whole subject.
  S_ExtensionInfo* e = matchAtTop ? static_cast<S_ExtensionInfo*>(extensionInfo) : nullptr;
  if (smallCount != 0 && s->hasSmallCount())
    return matchCounts<std::uint64_t>(s, s->getSmallCount(), smallCount, solution, returnedSubproblem, e);
  // The count passed on may be a reference to this scratch, which therefore has to live until
  // matchCounts returns.
  mpz_class scratch;
  return matchCounts<mpz_class>(s, s->getCount(scratch), count, solution, returnedSubproblem, e);
}

template<class Count>
bool
S_LhsAutomaton::matchCounts(S_DagNode* subject,
                            const Count& n,
                            const Count& m,
                            Substitution& solution,
                            Subproblem*& returnedSubproblem,
                            S_ExtensionInfo* extensionInfo)
{
  // This test must come before the subtraction below: on machine words 3 - 5 would wrap round to a
  // huge count.
  if (n < m)
    return false;
  if (n == m)
    {
      if (!matchArgument(subject->getArgument(), solution, returnedSubproblem))
        return false;
      // With equal counts nothing is left over, so the record is marked whole and its unmatched
      // count can stay as it is.
      if (extensionInfo != nullptr)
        {
          extensionInfo->setFilledByMatch(true);
          extensionInfo->setWholeMatched(true);
        }
      return true;
    }
  // For subject s^7(u) and pattern s^3(p), d is 4: either p takes s^4(u) or part of it, or the
  // record keeps what p does not take.
  Count d = n - m;
  if (extensionInfo != nullptr)
    return extMatchGt(subject, d, solution, returnedSubproblem, extensionInfo);
  return nonExtMatchGt(subject, d, solution, returnedSubproblem);
}

bool
S_LhsAutomaton::matchArgument(DagNode* argument, Substitution& solution, Subproblem*& returnedSubproblem)
{
  switch (kind)
    {
    case GROUND_ARGUMENT:
      // The symbols are compared first, so compareArgumentsToDag only sees a dag node with the
      // term's own top symbol.
      return groundArgument->symbol() == argument->symbol() && groundArgument->compareArgumentsToDag(argument) == 0;
    case VARIABLE_ARGUMENT:
      {
        DagNode* binding = solution.value(variableIndex);
        // A variable bound earlier in the match is not rebound; the argument has to equal its
        // value.
        if (binding != nullptr)
          return argument->equal(binding);
        // A check that is put off leaves its work in returnedSubproblem and still counts as
        // success, so the variable is bound in that case too.
        if (!argument->checkSortOrDefer(variableSort, returnedSubproblem))
          return false;
        solution.bind(variableIndex, argument);
        return true;
      }
    default:
      // Alien and abstracted subpatterns both have to match the whole of u here, so no extension
      // record is passed down.
      return argumentAutomaton->match(argument, solution, returnedSubproblem, nullptr);
    }
}

template<class Count>
bool
S_LhsAutomaton::extMatchGt(S_DagNode* subject,
                           const Count& d,
                           Substitution& solution,
                           Subproblem*& returnedSubproblem,
                           S_ExtensionInfo* extensionInfo)
{
  DagNode* u = subject->getArgument();
  mpz_class scratch;
  switch (kind)
    {
    case GROUND_ARGUMENT:
      if (!(groundArgument->symbol() == u->symbol() && groundArgument->compareArgumentsToDag(u) == 0))
        return false;
      leaveUnmatched(extensionInfo, d);
      return true;
    case VARIABLE_ARGUMENT:
      {
        DagNode* binding = solution.value(variableIndex);
        if (binding == nullptr)
          {
            // The variable may take from d down to 0 applications: for d = 2 the candidates are
            // s^2(u), s(u) and u. The record is marked unfilled because its count is only settled
            // when the subproblem is solved.
            returnedSubproblem =
              new S_Subproblem(subject, asMpz(d, scratch), variableIndex, variableSort, extensionInfo, 0);
            extensionInfo->setFilledByMatch(false);
            return true;
          }
        // A binding that is not a tower of this symbol absorbs no application, so it must equal u
        // and all d stay outside.
        if (binding->symbol() != topSymbol)
          {
            if (!u->equal(binding))
              return false;
            leaveUnmatched(extensionInfo, d);
            return true;
          }
        // The binding is a tower s^k(v): it takes k of the d applications.
        S_DagNode* b = static_cast<S_DagNode*>(binding);
        Count k;
        // The test d < k guards the subtraction below against wrapping. With d = 4 and a binding
        // s^1(u), 3 applications stay unmatched; with s^4(u) none do and the whole subject is
        // matched.
        if (!readCount(b, k) || d < k || !u->equal(b->getArgument()))
          return false;
        Count r = d - k;
        if (isZero(r))
          {
            extensionInfo->setWholeMatched(true);
            extensionInfo->setFilledByMatch(true);
          }
        else
          leaveUnmatched(extensionInfo, r);
        return true;
      }
    case ALIEN_ARGUMENT:
      if (!argumentAutomaton->match(u, solution, returnedSubproblem, nullptr))
        return false;
      leaveUnmatched(extensionInfo, d);
      return true;
    case ABSTRACTED_ARGUMENT:
      // The order matters: the first part binds the abstraction variable to a candidate tower, and
      // the second matches the subpattern against that binding.
      returnedSubproblem =
        new SubproblemSequence(new S_Subproblem(subject, asMpz(d, scratch), variableIndex, variableSort, extensionInfo, 0),
                               new VariableAbstractionSubproblem(argumentAutomaton, variableIndex,
                                                                 solution.getActiveLength()));
      extensionInfo->setFilledByMatch(false);
      return true;
    }
  return false;
}

template<class Count>
bool
S_LhsAutomaton::nonExtMatchGt(S_DagNode* subject,
                              const Count& d,
                              Substitution& solution,
                              Subproblem*& returnedSubproblem)
{
  DagNode* u = subject->getArgument();
  switch (kind)
    {
    case GROUND_ARGUMENT:
    case ALIEN_ARGUMENT:
      // The argument cannot absorb applications of this symbol.
      return false;
    case VARIABLE_ARGUMENT:
      {
        DagNode* binding = solution.value(variableIndex);
        // Without a record nothing may be left over, so a bound variable must hold exactly s^d(u):
        // pattern s^2(X) on s^5(u) needs X = s^3(u).
        if (binding != nullptr)
          {
            if (binding->symbol() != topSymbol)
              return false;
            S_DagNode* b = static_cast<S_DagNode*>(binding);
            Count k;
            return readCount(b, k) && k == d && u->equal(b->getArgument());
          }
        S_DagNode* lower;
        if (topSymbol->sortConstraintFree() && u->getSortIndex() != Sort::SORT_UNKNOWN)
          {
            // The sort of the lower tower comes straight from the sort
            // paths, and a tower that fails it is never built.
            int sort = topSymbol->iteratedSortIndex(u->getSortIndex(), d);
            if (!leq(sort, variableSort))
              return false;
            lower = new S_DagNode(topSymbol, d, u);
            lower->setSortIndex(sort);
          }
        else
          {
            // With membership axioms, or with the sort of u unknown, the sort paths do not settle
            // the sort, so the tower is built first and then checked.
            lower = new S_DagNode(topSymbol, d, u);
            if (!lower->checkSortOrDefer(variableSort, returnedSubproblem))
              return false;
          }
        // Equations tried at the top of a tower also match its lower parts, so the lower part of a
        // reduced tower is reduced as well. The mark is set only once the sort is known.
        if (subject->isReduced() && lower->getSortIndex() != Sort::SORT_UNKNOWN)
          lower->setReduced();
        solution.bind(variableIndex, lower);
        return true;
      }
    case ABSTRACTED_ARGUMENT:
      {
        S_DagNode* lower = new S_DagNode(topSymbol, d, u);
        // No sort check is needed, as the abstraction variable has the error sort. The subpattern
        // then has to match all of s^d(u).
        solution.bind(variableIndex, lower);
        return argumentAutomaton->match(lower, solution, returnedSubproblem, nullptr);
      }
    }
  return false;
}
