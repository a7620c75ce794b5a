// Matching CUI patterns: the two pairings and the three collapse
// alternatives.
#include "theories/cui/CUI_LhsAutomaton.hh"

#include "core/DagNode.hh"
#include "core/subproblems/DisjunctionBuilder.hh"
#include "core/subproblems/EqualitySubproblem.hh"
#include "core/ExtensionInfo.hh"
#include "core/subproblems/ExtensionMatchSubproblem.hh"
#include "core/subproblems/SubproblemCollector.hh"
#include "core/Term.hh"
#include "core/VariableInfo.hh"
#include "core/variable/VariableTerm.hh"
#include "theories/cui/CUI_DagNode.hh"
#include "theories/cui/CUI_Symbol.hh"

// The subpatterns are filled in afterwards by two calls of addSubpattern. `local` is a scratch
// substitution that the alternatives reuse, each starting from a fresh copy of the caller's
// solution.
CUI_LhsAutomaton::CUI_LhsAutomaton(CUI_Symbol* symbol, bool matchAtTop, int flags, int nrVariables)
  : topSymbol(symbol),
    matchAtTop(matchAtTop),
    flags(flags),
    nrSubpatterns(0),
    local(nrVariables)
{
}

CUI_LhsAutomaton::~CUI_LhsAutomaton()
{
  // The automaton owns both compiled automata of each subpattern, but not the pattern terms it
  // points to.
  for (Subpattern& p : subpatterns)
    {
      delete p.automaton;
      delete p.topAutomaton;
    }
}

// A collapse alternative matches a subpattern against the whole subject at
// the top (where a variable binds a clone, since the subject is rewritten
// in place); that automaton is compiled on copies of the compilation state
// so that the pairings see the state they would see without it.
bool
CUI_LhsAutomaton::addSubpattern(Term* term, const VariableInfo& variableInfo, NatSet& boundUniquely)
{
  // The first call fills slot 0 and the second slot 1, so the calls must come in the order in
  // which the subpatterns are to be matched.
  int position = nrSubpatterns++;
  Subpattern& p = subpatterns[position];
  bool idempotentCollapse = (flags & IDEMPOTENT_COLLAPSE) != 0;
  // A subpattern meets the whole subject when the other one takes the identity, hence the crossed
  // flags. For pattern f(X, Y) and subject a with SECOND_MAY_BE_IDENTITY, Y takes the identity and
  // X, in slot 0, needs the automaton for the top.
  int otherMayBeIdentity = (position == 0) ? SECOND_MAY_BE_IDENTITY : FIRST_MAY_BE_IDENTITY;
  if (matchAtTop && ((flags & otherMayBeIdentity) || idempotentCollapse))
    {
      VariableInfo info(variableInfo);
      // In the idempotent collapse the second subpattern is matched after the first against the
      // same subject, so the first one's variables are declared as needed beyond its own match.
      if (position == 0 && idempotentCollapse)
        info.addConditionVariables(term->occursBelow());
      NatSet bound(boundUniquely);
      bool likely;
      p.topAutomaton = term->compileLhsWithBinding(true, info, bound, likely);
    }
  // Only when the first successful pairing is final may this subpattern's bindings be reported to
  // the caller as unique. Otherwise another alternative could bind the same variables differently,
  // so the additions go to a copy that is dropped.
  bool commitFirst = (flags & COMMIT_FIRST) != 0;
  // The idempotent collapse with extension matches the second subpattern,
  // whatever its kind, against the matched portion by an automaton of its
  // own.
  bool matchesPortion = matchAtTop && position == 1 && idempotentCollapse;
  if (term->ground())
    {
      p.kind = GROUND_SUBPATTERN;
      p.groundTerm = term;
      if (matchesPortion)
        {
          NatSet bound(boundUniquely);
          bool likely;
          p.automaton = term->compileLhsWithBinding(false, variableInfo, bound, likely);
        }
      // A ground term binds no variable and its comparison leaves no subproblem, so there is
      // nothing to report.
      return false;
    }
  if (VariableTerm* v = dynamic_cast<VariableTerm*>(term))
    {
      p.kind = VARIABLE_SUBPATTERN;
      p.variableIndex = v->getIndex();
      p.variableSort = v->getSort();
      if (commitFirst)
        boundUniquely.insert(p.variableIndex);
      if (matchesPortion)
        {
          NatSet bound(boundUniquely);
          bool likely;
          p.automaton = term->compileLhsWithBinding(false, variableInfo, bound, likely);
        }
      return false;
    }
  p.kind = ALIEN_SUBPATTERN;
  bool likely;
  if (commitFirst)
    p.automaton = term->compileLhsWithBinding(false, variableInfo, boundUniquely, likely);
  else
    {
      NatSet bound(boundUniquely);
      p.automaton = term->compileLhsWithBinding(false, variableInfo, bound, likely);
    }
  return likely;
}

bool
CUI_LhsAutomaton::Subpattern::match(DagNode* subject, Substitution& solution, Subproblem*& returnedSubproblem) const
{
  // Cleared before any test, so that a caller can delete the pointer after a failed match without
  // checking how far it got.
  returnedSubproblem = nullptr;
  switch (kind)
    {
    case GROUND_SUBPATTERN:
      return groundTerm->symbol() == subject->symbol() && groundTerm->compareArgumentsToDag(subject) == 0;
    case VARIABLE_SUBPATTERN:
      {
        // A variable bound earlier only accepts an equal subject. In f(X, X) the first subpattern
        // may bind X to a, and the second then succeeds only on another a.
        DagNode* binding = solution.value(variableIndex);
        if (binding != nullptr)
          return subject->equal(binding);
        // When the sort cannot be decided yet, the check comes back as a subproblem, and the
        // variable is bound all the same.
        if (!subject->checkSortOrDefer(variableSort, returnedSubproblem))
          return false;
        solution.bind(variableIndex, subject);
        return true;
      }
    default:
      return automaton->match(subject, solution, returnedSubproblem, nullptr);
    }
}

bool
CUI_LhsAutomaton::matchBoth(DagNode* x, DagNode* y, Substitution& local, Subproblem*& returnedSubproblem) const
{
  // Subpattern 0 goes first and its bindings constrain subpattern 1. After a failure `local` may
  // keep some of these bindings and returnedSubproblem is left unset, so neither may be used.
  Subproblem* first;
  if (!subpatterns[0].match(x, local, first))
    {
      delete first;
      return false;
    }
  Subproblem* second;
  if (!subpatterns[1].match(y, local, second))
    {
      delete first;
      delete second;
      return false;
    }
  // Both parts have to be solved for the pairing to hold, so they are joined into one subproblem.
  SubproblemCollector collector;
  collector.add(first);
  collector.add(second);
  returnedSubproblem = collector.extract();
  return true;
}

bool
CUI_LhsAutomaton::matchWhole(const Subpattern& p,
                             DagNode* subject,
                             Substitution& local,
                             Subproblem*& returnedSubproblem,
                             ExtensionInfo* extensionInfo) const
{
  returnedSubproblem = nullptr;
  // The topAutomaton exists only under the flags for which addSubpattern compiled it, and the
  // collapse alternatives are guarded by those same flags. Below the top there is no extension, so
  // extensionInfo is ignored.
  if (matchAtTop)
    return p.topAutomaton->match(subject, local, returnedSubproblem, extensionInfo);
  return p.match(subject, local, returnedSubproblem);
}

bool
CUI_LhsAutomaton::subjectIsIdentity(DagNode* subject) const
{
  // The operator must have an identity; the callers make sure of this by a flag or a null test.
  const Term* identity = topSymbol->getIdentity();
  return identity->symbol() == subject->symbol() && identity->compareArgumentsToDag(subject) == 0;
}

bool
CUI_LhsAutomaton::match(DagNode* subject,
                        Substitution& solution,
                        Subproblem*& returnedSubproblem,
                        ExtensionInfo* extensionInfo)
{
  returnedSubproblem = nullptr;
  bool ours = subject->symbol() == topSymbol;
  // One pairing and no collapse: a single alternative, matched in place.
  if ((flags & (COLLAPSES | REVERSE_IF_DISTINCT)) == 0 && (flags & (FORWARD | REVERSE)) != (FORWARD | REVERSE))
    {
      if (!ours)
        return false;
      CUI_DagNode* s = static_cast<CUI_DagNode*>(subject);
      // For the reversed pairing the arguments are swapped instead of the subpatterns, so
      // subpattern 0 is still matched first. With no other alternative to fall back on, the
      // bindings go straight into the solution.
      bool straight = (flags & FORWARD) != 0;
      if (!matchBoth(s->getArgument(straight ? 0 : 1), s->getArgument(straight ? 1 : 0), solution, returnedSubproblem))
        return false;
      if (extensionInfo != nullptr)
        {
          extensionInfo->setWholeMatched(true);
          extensionInfo->setFilledByMatch(true);
        }
      return true;
    }
  // Without a collapse, a subject under another symbol cannot match. With one it can: f(X, Y)
  // matches a when Y takes the identity.
  if (!ours && !(flags & COLLAPSES))
    return false;
  DisjunctionBuilder alternatives(solution);
  if (ours)
    {
      CUI_DagNode* s = static_cast<CUI_DagNode*>(subject);
      DagNode* x1 = s->getArgument(0);
      DagNode* x2 = s->getArgument(1);
      // A match of the subject's own application matches all of it.
      if (extensionInfo != nullptr)
        {
          extensionInfo->setWholeMatched(true);
          extensionInfo->setFilledByMatch(true);
        }
      for (int pairing = 0; pairing < 2; ++pairing)
        {
          // For f(X, Y) on f(a, b) the straight pairing gives X = a, Y = b and the crossed one X =
          // b, Y = a. On f(a, a) both would give the same answer, which REVERSE_IF_DISTINCT
          // avoids.
          if (pairing == 0 ? !(flags & FORWARD)
                           : !((flags & REVERSE) || ((flags & REVERSE_IF_DISTINCT) && !x1->equal(x2))))
            continue;
          // Each pairing starts from the caller's bindings, because the one before may have left
          // its own in `local`.
          local.copyFrom(solution);
          Subproblem* subproblem;
          bool matched = pairing == 0 ? matchBoth(x1, x2, local, subproblem) : matchBoth(x2, x1, local, subproblem);
          if (!matched)
            continue;
          // COMMIT_FIRST accepts the first pairing that matches, even with a subproblem still
          // open. SHARED_VARIABLES_BOUND does so only when none is open, since an open one may
          // still fail and the other alternatives would then be needed.
          if ((flags & COMMIT_FIRST) || ((flags & SHARED_VARIABLES_BOUND) && subproblem == nullptr))
            {
              solution.copyFrom(local);
              returnedSubproblem = subproblem;
              return true;
            }
          alternatives.addOption(local, subproblem, extensionInfo);
        }
    }
  if (flags & FIRST_MAY_BE_IDENTITY)
    {
      // True means that the solution is already filled in. False means either that the collapse
      // failed or that it was added to the alternatives, so the search goes on.
      if (matchIdentityCollapse(0, subject, solution, returnedSubproblem, extensionInfo, alternatives))
        return true;
    }
  if (flags & SECOND_MAY_BE_IDENTITY)
    {
      // If the subject is the identity and both subpatterns may take it, both collapses match each
      // subpattern against the identity, so the second would repeat the first.
      if (!((flags & FIRST_MAY_BE_IDENTITY) && subjectIsIdentity(subject)) &&
          matchIdentityCollapse(1, subject, solution, returnedSubproblem, extensionInfo, alternatives))
        return true;
    }
  if (flags & IDEMPOTENT_COLLAPSE)
    {
      if (matchIdempotent(subject, solution, returnedSubproblem, extensionInfo, alternatives))
        return true;
    }
  // No alternative has ended the search early, so the result depends on the ones collected.
  return alternatives.extract(solution, returnedSubproblem, extensionInfo);
}

bool
CUI_LhsAutomaton::finishCollapse(Substitution& solution,
                                 Subproblem* subproblem,
                                 Subproblem*& returnedSubproblem,
                                 ExtensionInfo* extensionInfo,
                                 DisjunctionBuilder& alternatives)
{
  // A collapse with nothing left to solve ends the search here. COMMIT_FIRST is not consulted, as
  // it concerns the pairings. In the other case the subproblem is handed to the builder, and false
  // means "keep looking", not failure.
  if ((flags & SHARED_VARIABLES_BOUND) && subproblem == nullptr)
    {
      solution.copyFrom(local);
      returnedSubproblem = nullptr;
      return true;
    }
  alternatives.addOption(local, subproblem, extensionInfo);
  return false;
}

// Subpattern `idSide` matches the identity and the other one the whole
// subject. With extension, when the identity is taken by the second
// subpattern and the first may be the identity too, a matched portion equal
// to the identity is left to the first alternative.
bool
CUI_LhsAutomaton::matchIdentityCollapse(int idSide,
                                        DagNode* subject,
                                        Substitution& solution,
                                        Subproblem*& returnedSubproblem,
                                        ExtensionInfo* extensionInfo,
                                        DisjunctionBuilder& alternatives)
{
  local.copyFrom(solution);
  Subproblem* identityPart;
  // The identity side is matched first, so a variable shared by both subpatterns is already bound
  // to the identity when the other side meets the subject. For f(X, Y) on a with idSide 1, Y takes
  // the identity and then X takes a.
  if (!subpatterns[idSide].match(topSymbol->getIdentityDag(), local, identityPart))
    {
      delete identityPart;
      return false;
    }
  Subproblem* wholePart;
  if (!matchWhole(subpatterns[1 - idSide], subject, local, wholePart, extensionInfo))
    {
      delete identityPart;
      delete wholePart;
      return false;
    }
  SubproblemCollector collector;
  collector.add(identityPart);
  collector.add(wholePart);
  // The test in match compares only the whole subject with the identity. With extension the
  // matched portion may be a smaller part, settled only while the subproblems are solved, so the
  // comparison is made there.
  if (idSide == 1 && matchAtTop && extensionInfo != nullptr && (flags & FIRST_MAY_BE_IDENTITY))
    collector.add(new EqualitySubproblem(topSymbol->getIdentity(), -1, extensionInfo, -1, false));
  return finishCollapse(solution, collector.extract(), returnedSubproblem, extensionInfo, alternatives);
}

bool
CUI_LhsAutomaton::matchIdempotent(DagNode* subject,
                                  Substitution& solution,
                                  Subproblem*& returnedSubproblem,
                                  ExtensionInfo* extensionInfo,
                                  DisjunctionBuilder& alternatives)
{
  // subjectIsIdentity reads the identity without a null test, so an operator without one must skip
  // it.
  bool hasIdentity = topSymbol->getIdentity() != nullptr;
  local.copyFrom(solution);
  SubproblemCollector collector;
  if (matchAtTop && extensionInfo != nullptr)
    {
      // The first subpattern takes the matched portion, which the second
      // must then match too; neither may be the identity.
      Subproblem* first = nullptr;
      if (!subpatterns[0].topAutomaton->match(subject, local, first, extensionInfo))
        {
          delete first;
          return false;
        }
      collector.add(first);
      if (hasIdentity)
        collector.add(new EqualitySubproblem(topSymbol->getIdentity(), -1, extensionInfo, -1, false));
      // The matched portion may still change while the first subproblems are solved, so the second
      // subpattern is matched by a subproblem placed after them. It uses the automaton that
      // addSubpattern compiled for a match below the top.
      collector.add(new ExtensionMatchSubproblem(subpatterns[1].automaton, extensionInfo, local.getActiveLength()));
    }
  else
    {
      // When both subpatterns would match the identity itself, the identity collapses already
      // describe that match, so it is not offered again here.
      if (hasIdentity && subjectIsIdentity(subject))
        return false;
      Subproblem* first;
      // Both subpatterns are matched against the same subject, the second under the bindings of
      // the first. For f(X, g(Y)) on g(a), X takes g(a) and then Y takes a.
      if (!matchWhole(subpatterns[0], subject, local, first, nullptr))
        {
          delete first;
          return false;
        }
      collector.add(first);
      Subproblem* second;
      if (!matchWhole(subpatterns[1], subject, local, second, nullptr))
        {
          // Only `second` is deleted here, because `first` has already been handed to the
          // collector.
          delete second;
          return false;
        }
      collector.add(second);
    }
  return finishCollapse(solution, collector.extract(), returnedSubproblem, extensionInfo, alternatives);
}
