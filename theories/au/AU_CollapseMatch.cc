// Matching an associative pattern against a subject of another symbol:
// only possible when all but one of the pattern's arguments become the
// identity.
#include "core/subproblems/DisjunctionBuilder.hh"
#include "core/subproblems/EqualitySubproblem.hh"
#include "core/ExtensionInfo.hh"
#include "core/subproblems/SubproblemCollector.hh"
#include "core/subproblems/SubproblemSequence.hh"
#include "core/subproblems/VariableAbstractionSubproblem.hh"
#include "theories/au/AU_LhsAutomaton.hh"
#include "theories/au/AU_Symbol.hh"

// Picks the one pattern argument that takes the subject and binds the others to the identity. When
// uniqueCollapseAutomaton is set, that argument is fixed beforehand and the rest only have to
// accept the identity. Otherwise the bindings already in the solution narrow the choice, and
// several remaining candidates become the options of a disjunction. Both paths gather their
// leftover work in one collector, which is extracted only on success. A failed call leaves
// returnedSubproblem unset and may leave identity bindings behind in the solution.
bool
AU_LhsAutomaton::collapseMatch(DagNode* subject,
                               Substitution& solution,
                               Subproblem*& returnedSubproblem,
                               ExtensionInfo* extensionInfo)
{
  SubproblemCollector subproblems;
  bool ok = uniqueCollapseAutomaton != nullptr ? uniqueCollapseMatch(subject, solution, subproblems, extensionInfo)
                                               : multiwayCollapseMatch(subject, solution, subproblems, extensionInfo);
  if (!ok)
    return false;
  for (const Subterm& f : flexPart)
    {
      // On the multiway path an abstracted variable has been treated as a plain variable so far,
      // so the subterm it stands for must still be matched with its value. The unique path has
      // already matched that subterm against the identity.
      if (f.type == VARIABLE && f.abstracted != nullptr && uniqueCollapseAutomaton == nullptr)
        subproblems.add(new VariableAbstractionSubproblem(f.abstracted, f.varIndex, solution.getSize()));
    }
  returnedSubproblem = subproblems.extract();
  return true;
}

bool
AU_LhsAutomaton::uniqueCollapseMatch(DagNode* subject,
                                     Substitution& solution,
                                     SubproblemCollector& subproblems,
                                     ExtensionInfo* extensionInfo)
{
  DagNode* identity = topSymbol->getIdentityDag();
  // A variable bound earlier, by another part of the pattern or by an earlier occurrence here,
  // must already hold the identity; only an unbound one is bound now.
  auto takeIdentity = [&](const Subterm& e) {
    if (DagNode* value = solution.value(e.varIndex))
      return topSymbol->isIdentity(value);
    solution.bind(e.varIndex, identity);
    return true;
  };
  for (const Subterm& r : rigidPart)
    {
      if (r.type == VARIABLE && r.mayTakeIdentity && !takeIdentity(r))
        return false;
    }
  for (const Subterm& f : flexPart)
    {
      if (f.type != VARIABLE || !f.mayTakeIdentity)
        continue;
      if (!takeIdentity(f))
        return false;
      if (f.abstracted != nullptr)
        {
          Subproblem* sp;
          if (!f.abstracted->match(identity, solution, sp))
            return false;
          subproblems.add(sp);
        }
    }
  Subproblem* sp;
  // This runs after the identity bindings, so a variable shared between the remaining argument and
  // a vanished one is already fixed to the identity when the subject is matched.
  if (!uniqueCollapseAutomaton->match(subject, solution, sp, extensionInfo))
    return false;
  subproblems.add(sp);
  return true;
}

// Every argument may vanish: a bound variable whose value is not the
// identity must take the whole subject, and otherwise each unbound flex
// variable in turn may take it, the others becoming the identity.
bool
AU_LhsAutomaton::multiwayCollapseMatch(DagNode* subject,
                                       Substitution& solution,
                                       SubproblemCollector& subproblems,
                                       ExtensionInfo* extensionInfo)
{
  const Subterm* candidate = nullptr;
  for (const Subterm& r : rigidPart)
    {
      if (r.type != VARIABLE)
        return false;
      DagNode* value = solution.value(r.varIndex);
      if (value != nullptr && !topSymbol->isIdentity(value))
        {
          // Two values that are not the identity cannot both vanish, so the pattern could not
          // collapse to a single argument.
          if (candidate != nullptr)
            return false;
          candidate = &r;
        }
    }
  int nrUnbound = 0;
  int firstUnbound = -1;
  int nrFlex = flexPart.length();
  for (int i = 0; i < nrFlex; ++i)
    {
      const Subterm& f = flexPart[i];
      if (f.type != VARIABLE)
        return false;
      DagNode* value = solution.value(f.varIndex);
      if (value == nullptr)
        {
          // Only the first unbound position is kept, because it is used only when the count ends
          // at exactly 1.
          if (nrUnbound++ == 0)
            firstUnbound = i;
        }
      else if (!topSymbol->isIdentity(value))
        {
          if (candidate != nullptr)
            return false;
          candidate = &f;
        }
    }
  Subproblem* sp;
  if (candidate != nullptr)
    {
      if (!subject->matchVariable(candidate->varIndex, candidate->sort, matchAtTop, solution, sp, extensionInfo))
        return false;
      subproblems.add(sp);
      bindUnboundFlexToIdentity(solution);
      return true;
    }
  // With no candidate every bound variable holds the identity, so an identity subject is matched
  // by giving the identity to the unbound ones as well. There is then one solution and no need for
  // alternatives.
  if (topSymbol->isIdentity(subject))
    {
      bindUnboundFlexToIdentity(solution);
      if (extensionInfo != nullptr)
        {
          extensionInfo->setFilledByMatch(true);
          extensionInfo->setWholeMatched(true);
        }
      return true;
    }
  if (nrUnbound == 1)
    {
      const Subterm& f = flexPart[firstUnbound];
      if (!subject->matchVariable(f.varIndex, f.sort, matchAtTop, solution, sp, extensionInfo))
        return false;
      subproblems.add(sp);
      return true;
    }
  if (nrUnbound == 0)
    {
      // All variables hold the identity and the subject does not, so the whole subject cannot
      // match. With extension the bound first flex variable is still tried, since the match need
      // not cover the whole subject.
      if (extensionInfo == nullptr || nrFlex == 0)
        return false;
      const Subterm& f = flexPart[0];
      if (!subject->matchVariable(f.varIndex, f.sort, matchAtTop, solution, sp, extensionInfo))
        return false;
      subproblems.add(sp);
      return true;
    }
  DisjunctionBuilder alternatives(solution);
  bool seenOne = false;
  for (int i = 0; i < nrFlex; ++i)
    {
      const Subterm& f = flexPart[i];
      if (solution.value(f.varIndex) != nullptr)
        continue;
      // Each option starts from a fresh copy of the solution, so the identity bindings made for
      // one choice of variable do not leak into the next. With X, Y and Z unbound, the second
      // round binds X and Z to the identity and offers the subject to Y.
      local.copyFrom(solution);
      for (int j = 0; j < nrFlex; ++j)
        {
          int index = flexPart[j].varIndex;
          if (j != i && local.value(index) == nullptr)
            local.bind(index, topSymbol->getIdentityDag());
        }
      if (!subject->matchVariable(f.varIndex, f.sort, matchAtTop, local, sp, extensionInfo))
        continue;
      // With extension a variable might itself match as the identity, and every option would then
      // yield the same all-identity solution. The first option added may produce it; later ones
      // must give their variable something else.
      if (extensionInfo != nullptr && seenOne)
        {
          Subproblem* notIdentity = new EqualitySubproblem(topSymbol->getIdentity(), -1, nullptr, f.varIndex, false);
          // matchVariable may succeed without leaving a subproblem, in which case the inequality
          // test stands alone; otherwise it runs after the one returned.
          if (sp == nullptr)
            sp = notIdentity;
          else
            {
              SubproblemSequence* sequence = new SubproblemSequence(sp, notIdentity);
              sp = sequence;
            }
        }
      alternatives.addOption(local, sp, extensionInfo);
      seenOne = true;
    }
  if (!alternatives.extract(solution, sp, extensionInfo))
    return false;
  subproblems.add(sp);
  return true;
}

void
AU_LhsAutomaton::bindUnboundFlexToIdentity(Substitution& solution)
{
  // Repeated variables are harmless here: the first occurrence binds the variable and later ones
  // find it bound.
  for (const Subterm& f : flexPart)
    {
      if (solution.value(f.varIndex) == nullptr)
        solution.bind(f.varIndex, topSymbol->getIdentityDag());
    }
}
