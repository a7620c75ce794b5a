// Matching an associative-commutative pattern with identity against a
// subject with another top symbol: all but one argument take the identity
// and the pattern collapses to that one. When compilation found the only
// argument that can survive, its automaton matches the subject; otherwise
// each top variable in turn may take the subject, which can need a
// disjunction of options.
#include "core/subproblems/DisjunctionBuilder.hh"
#include "core/ExtensionInfo.hh"
#include "core/subproblems/EqualitySubproblem.hh"
#include "core/subproblems/SubproblemCollector.hh"
#include "core/subproblems/SubproblemSequence.hh"
#include "core/subproblems/VariableAbstractionSubproblem.hh"
#include "theories/acu/ACU_LhsAutomaton.hh"
#include "theories/acu/ACU_Symbol.hh"

bool
ACU_LhsAutomaton::matchWithCollapse(DagNode* subject,
                                    Substitution& solution,
                                    Subproblem*& returnedSubproblem,
                                    ExtensionInfo* extensionInfo)
{
  // This automaton is set when only one argument can survive, so no choice among the variables is
  // needed.
  if (collapseAutomaton != nullptr)
    return matchCollapseUnique(subject, solution, returnedSubproblem, extensionInfo);
  Subproblem* subproblem = nullptr;
  if (!matchCollapseMultiway(subject, solution, subproblem, extensionInfo))
    return false;
  SubproblemCollector subproblems;
  subproblems.add(subproblem);
  // Which variable holds the subject may be settled only when the disjunction is solved, so
  // matching the abstracted patterns is left to subproblems.
  for (const TopVariable& v : topVariables)
    {
      if (v.abstractedPattern != nullptr)
        subproblems.add(new VariableAbstractionSubproblem(v.abstractedPattern, v.variableIndex, solution.getSize()));
    }
  returnedSubproblem = subproblems.extract();
  return true;
}

// Fixes the identity variables first and then matches the subject with the remaining argument.
// Bindings made before a failure stay in the solution, so the caller must not rely on it after
// false.
bool
ACU_LhsAutomaton::matchCollapseUnique(DagNode* subject,
                                      Substitution& solution,
                                      Subproblem*& returnedSubproblem,
                                      ExtensionInfo* extensionInfo)
{
  SubproblemCollector subproblems;
  for (const TopVariable& v : topVariables)
    {
      if (!v.canBeIdentity)
        continue;
      DagNode* value = solution.value(v.variableIndex);
      if (value == nullptr)
        {
          value = identityDag();
          solution.bind(v.variableIndex, value);
        }
      else if (!topSymbol->isIdentity(value))
        return false;
      // The value is known to be the identity here, so the abstracted pattern can be matched at
      // once. It gets no extension info, because it has to match this value as a whole.
      if (v.abstractedPattern != nullptr)
        {
          Subproblem* subproblem = nullptr;
          if (!v.abstractedPattern->match(value, solution, subproblem, nullptr))
            {
              delete subproblem;
              return false;
            }
          subproblems.add(subproblem);
        }
    }
  Subproblem* subproblem = nullptr;
  if (!collapseAutomaton->match(subject, solution, subproblem, extensionInfo))
    {
      delete subproblem;
      return false;
    }
  subproblems.add(subproblem);
  returnedSubproblem = subproblems.extract();
  return true;
}

// Leaves bound variables alone. `skipped` is a position in topVariables, not a variable index; -1
// skips none.
void
ACU_LhsAutomaton::bindRestToIdentity(Substitution& solution, int skipped)
{
  int n = topVariables.length();
  for (int i = 0; i < n; ++i)
    {
      int index = topVariables[i].variableIndex;
      if (i != skipped && solution.value(index) == nullptr)
        solution.bind(index, identityDag());
    }
}

bool
ACU_LhsAutomaton::matchCollapseMultiway(DagNode* subject,
                                        Substitution& solution,
                                        Subproblem*& returnedSubproblem,
                                        ExtensionInfo* extensionInfo)
{
  // The scan sorts the variables by what they can still take. A variable already bound to
  // something other than the identity must take the subject, so a second one, or one that occurs
  // more than once, rules out a collapse. In f(X, X, Y) with nothing bound, X gets the identity at
  // once, since two copies of it cannot make up a single subject, and only Y is counted.
  int boundVariable = -1;
  int nrUnboundUnits = 0;
  int lastUnboundUnit = -1;
  int n = topVariables.length();
  for (int i = 0; i < n; ++i)
    {
      const TopVariable& v = topVariables[i];
      if (DagNode* value = solution.value(v.variableIndex))
        {
          if (topSymbol->isIdentity(value))
            continue;
          if (boundVariable != -1 || v.multiplicity > 1)
            return false;
          boundVariable = i;
        }
      else if (v.multiplicity == 1)
        {
          ++nrUnboundUnits;
          lastUnboundUnit = i;
        }
      else
        solution.bind(v.variableIndex, identityDag());
    }
  if (boundVariable != -1)
    {
      const TopVariable& w = topVariables[boundVariable];
      if (!subject->matchVariable(w.variableIndex, w.sort, extensionAllowed, solution, returnedSubproblem,
                                  extensionInfo))
        return false;
      bindRestToIdentity(solution, -1);
      return true;
    }
  // No variable holds anything but the identity at this point, so the rest can join it and the
  // match covers the whole subject.
  if (topSymbol->isIdentity(subject))
    {
      returnedSubproblem = nullptr;
      bindRestToIdentity(solution, -1);
      if (extensionInfo != nullptr)
        {
          extensionInfo->setFilledByMatch(true);
          extensionInfo->setWholeMatched(true);
        }
      return true;
    }
  // With every variable at the identity the pattern is the identity, which
  // is no part of a subject that is not the identity itself.
  if (nrUnboundUnits == 0)
    return false;
  // The scan has bound every other variable to the identity, so only this one is open and no
  // disjunction is needed.
  if (nrUnboundUnits == 1)
    {
      const TopVariable& v = topVariables[lastUnboundUnit];
      return subject->matchVariable(v.variableIndex, v.sort, extensionAllowed, solution, returnedSubproblem,
                                    extensionInfo);
    }
  DisjunctionBuilder options(solution);
  bool haveOption = false;
  for (int i = 0; i < n; ++i)
    {
      const TopVariable& v = topVariables[i];
      if (solution.value(v.variableIndex) != nullptr)
        continue;
      // Each option starts from a fresh copy, so the bindings of one attempt do not leak into the
      // next or into `solution`.
      localSolution.copyFrom(solution);
      bindRestToIdentity(localSolution, i);
      Subproblem* subproblem = nullptr;
      if (!subject->matchVariable(v.variableIndex, v.sort, extensionAllowed, localSolution, subproblem, extensionInfo))
        {
          delete subproblem;
          continue;
        }
      // With extension, a variable at the identity leaves the subject to the extension, and the
      // others are at the identity too. For f(X, Y) that solution would turn up once under X and
      // again under Y. The test is on haveOption rather than on i, because earlier variables may
      // have failed to match.
      if (extensionInfo != nullptr && haveOption)
        {
          // Only the first option may leave its variable at the identity.
          Subproblem* notIdentity = new EqualitySubproblem(topSymbol->getIdentity(), -1, nullptr, v.variableIndex, false);
          subproblem = subproblem == nullptr ? notIdentity : new SubproblemSequence(subproblem, notIdentity);
        }
      options.addOption(localSolution, subproblem, extensionInfo);
      haveOption = true;
    }
  return options.extract(solution, returnedSubproblem, extensionInfo);
}
