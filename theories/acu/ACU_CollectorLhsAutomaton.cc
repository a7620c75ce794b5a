// The collector automata: place the other argument, give the collector
// the rest, and fall back to the general match when that cannot decide.
#include "theories/acu/ACU_CollectorLhsAutomaton.hh"

#include "core/sorts/ConnectedComponent.hh"
#include "core/subproblems/Subproblem.hh"
#include "core/Term.hh"
#include "core/variable/VariableTerm.hh"
#include "theories/acu/ACU_ExtensionInfo.hh"
#include "theories/acu/ACU_Symbol.hh"
#include "theories/acu/ACU_TreeDagNode.hh"

// Splits an ACU subject into one argument for the pattern's other side and a remainder for the
// collector. Each match method first hands a subject whose collector is already bound to the
// inherited matcher, then treats a subject under a different symbol as a collapse with the
// collector at the identity, and then looks for a placement in the subject's tree or array. The
// two remainder builders serve all three classes and bind the collector as their last step. A
// false return from them therefore leaves the bindings as they were, and the inherited match can
// start from them.
ACU_CollectorLhsAutomaton::ACU_CollectorLhsAutomaton(ACU_Symbol* symbol,
                                                     bool extensionAllowed,
                                                     bool mayCollapse,
                                                     int nrVariables,
                                                     const VariableTerm* collector)
  : ACU_LhsAutomaton(symbol, extensionAllowed, mayCollapse, nrVariables),
    collectorIndex(collector->getIndex()),
    collectorSort(collector->getSort())
{
  int index = collectorSort->getIndexInKind();
  const ConnectedComponent* kind = collectorSort->getKind();
  // A null sort switches off the sort test in fits and in both remainder builders. It is set for
  // the error sort, and for index 1 in an error-free kind with a single maximal sort.
  if (index == Sort::ERROR_SORT || (index == 1 && kind->getNrMaximalSorts() == 1 && kind->isErrorFree()))
    collectorSort = nullptr;
}

void
ACU_CollectorLhsAutomaton::matchedWhole(ExtensionInfo* extensionInfo)
{
  // Callers may match without extension, in which case there is nothing to record.
  if (extensionInfo != nullptr)
    {
      extensionInfo->setFilledByMatch(true);
      extensionInfo->setWholeMatched(true);
    }
}

bool
ACU_CollectorLhsAutomaton::collectRemainder(ACU_DagNode* subject, int k, Substitution& solution)
{
  int n = subject->length();
  // With two copies in all, taking one away leaves a single argument, which cannot stand under the
  // operator and is bound bare. For {a,2} the only pair is used again, so the remainder is a; for
  // {a,1},{b,1} with k = 0, index 1 - k gives b.
  if (n <= 2 && subject->totalMultiplicity() == 2)
    {
      DagNode* r = subject->getArgument(n == 1 ? 0 : 1 - k);
      if (!fits(r))
        return false;
      solution.bind(collectorIndex, r);
      return true;
    }
  ACU_Symbol* s = subject->symbol();
  int m = subject->getMultiplicity(k);
  // Dropping a copy keeps the pairs sorted and distinct, so the node can be labelled NORMALIZED
  // without sorting. The pair itself goes when its last copy does: {a,2},{b,1} gives {a,1},{b,1}
  // for k = 0 but {a,2} for k = 1.
  ACU_DagNode* d = new ACU_DagNode(s, m == 1 ? n - 1 : n, ACU_BaseDagNode::NORMALIZED);
  ACU_Pair* q = d->pairs();
  const ACU_Pair* p = subject->pairs();
  int j = 0;
  for (int i = 0; i < n; ++i)
    {
      if (i != k)
        q[j++] = p[i];
      else if (m > 1)
        q[j++] = {p[i].dag, m - 1};
    }
  if (collectorSort != nullptr)
    {
      // The sort is tested before anything is bound, so a misfit leaves the solution as it was.
      int sortIndex = d->computeArraySort();
      if (!leq(sortIndex, collectorSort))
        return false;
      // The remainder takes over the reduced flag from the subject, and its sort is stored along
      // with the flag. For an unreduced subject both are left unset.
      if (subject->isReduced())
        {
          d->setSortIndex(sortIndex);
          d->setReduced();
        }
    }
  else if (subject->isReduced())
    {
      // No sort was needed for a test here, so a positive unique sort index spares computing one
      // from the arguments.
      int unique = s->getUniqueSortIndex();
      d->setSortIndex(unique > 0 ? unique : d->computeArraySort());
      d->setReduced();
    }
  solution.bind(collectorIndex, d);
  return true;
}

bool
ACU_CollectorLhsAutomaton::collectTreeRemainder(ACU_TreeDagNode* subject, ACU_TreePath& path, Substitution& solution)
{
  int sizeDelta;
  ACU_ArgumentTree rest;
  rest.root = ACU_ArgumentTree::treeDeleteMultiplicity(path, 1, sizeDelta);
  // size counts distinct arguments, so the deletion reports through sizeDelta whether a node went
  // away or merely lost a copy.
  rest.size = subject->size() + sizeDelta;
  // Both tests are needed: {a,3} less one copy has size 1 but multiplicity 2 and stays a node,
  // while {a,1},{b,1} less a leaves b alone, which is bound bare.
  if (rest.size == 1 && rest.root->getMultiplicity() == 1)
    {
      DagNode* r = rest.root->getDag();
      if (!fits(r))
        return false;
      solution.bind(collectorIndex, r);
      return true;
    }
  ACU_Symbol* s = subject->symbol();
  ACU_TreeDagNode* d = new ACU_TreeDagNode(s, rest);
  if (collectorSort != nullptr)
    {
      int sortIndex = s->treeSort(rest.root);
      if (!leq(sortIndex, collectorSort))
        return false;
      if (subject->isReduced())
        {
          d->setSortIndex(sortIndex);
          d->setReduced();
        }
    }
  else if (subject->isReduced())
    {
      int unique = s->getUniqueSortIndex();
      d->setSortIndex(unique > 0 ? unique : s->treeSort(rest.root));
      d->setReduced();
    }
  solution.bind(collectorIndex, d);
  return true;
}

//
// f(X, t), t ground: t's place is unique.
//

ACU_GndLhsAutomaton::ACU_GndLhsAutomaton(ACU_Symbol* symbol,
                                         bool extensionAllowed,
                                         bool mayCollapse,
                                         int nrVariables,
                                         Term* groundTerm,
                                         const VariableTerm* collector)
  : ACU_CollectorLhsAutomaton(symbol, extensionAllowed, mayCollapse, nrVariables, collector),
    groundTerm(groundTerm)
{
}

bool
ACU_GndLhsAutomaton::match(DagNode* subject,
                           Substitution& solution,
                           Subproblem*& returnedSubproblem,
                           ExtensionInfo* extensionInfo)
{
  // A collector bound beforehand cannot simply be given the remainder, so the general matcher
  // checks it against its value.
  if (solution.value(getCollectorIndex()) != nullptr)
    return ACU_LhsAutomaton::match(subject, solution, returnedSubproblem, extensionInfo);
  if (subject->symbol() != getSymbol())
    {
      // With the collector at the identity, f(X, t) collapses to t, so the subject has to equal
      // the ground term itself. Symbols are compared first because the argument comparison
      // presumes the same symbol.
      if (!getMayCollapse() || subject->symbol() != groundTerm->symbol() ||
          groundTerm->compareArgumentsToDag(subject) != 0)
        return false;
      returnedSubproblem = nullptr;
      solution.bind(getCollectorIndex(), identityDag());
      matchedWhole(extensionInfo);
      return true;
    }
  returnedSubproblem = nullptr;
  bool collected;
  // The cast relies on the symbol test above: a subject under this symbol is a tree or an array
  // node.
  if (static_cast<ACU_BaseDagNode*>(subject)->isTree())
    {
      ACU_TreeDagNode* t = static_cast<ACU_TreeDagNode*>(subject);
      ACU_TreePath path;
      // A ground term that is not among the arguments cannot be matched by any other choice, so
      // there is no fallback.
      if (!ACU_ArgumentTree::findTermPath(t->getRoot(), groundTerm, path))
        return false;
      collected = collectTreeRemainder(t, path, solution);
    }
  else
    {
      ACU_DagNode* d = static_cast<ACU_DagNode*>(subject);
      int k = d->locateTermArgument(groundTerm);
      if (k < 0)
        return false;
      collected = collectRemainder(d, k, solution);
    }
  // Without extension the collector must take exactly this remainder, so a misfit is final. With
  // extension some arguments may stay unmatched, so a smaller share could still fit and the
  // general match tries it.
  if (!collected)
    return extensionInfo != nullptr && ACU_LhsAutomaton::match(subject, solution, returnedSubproblem, extensionInfo);
  matchedWhole(extensionInfo);
  return true;
}

//
// f(X, Y).
//

ACU_VarLhsAutomaton::ACU_VarLhsAutomaton(ACU_Symbol* symbol,
                                         bool extensionAllowed,
                                         bool mayCollapse,
                                         int nrVariables,
                                         const VariableTerm* other,
                                         const VariableTerm* collector)
  : ACU_CollectorLhsAutomaton(symbol, extensionAllowed, mayCollapse, nrVariables, collector),
    localIndex(other->getIndex()),
    localSort(other->getSort())
{
  // With a bound of 1 the variable cannot take two arguments together, so when no single argument
  // fits there is nothing left for the general match to try.
  noFitMeansFailure = symbol->sortBound(localSort) == 1 || symbol->sortStructure(localSort) == AssociativeSymbol::PURE_SORT;
}

bool
ACU_VarLhsAutomaton::match(DagNode* subject,
                           Substitution& solution,
                           Subproblem*& returnedSubproblem,
                           ExtensionInfo* extensionInfo)
{
  if (solution.value(getCollectorIndex()) != nullptr)
    return ACU_LhsAutomaton::match(subject, solution, returnedSubproblem, extensionInfo);
  if (subject->symbol() != getSymbol())
    {
      if (!getMayCollapse())
        return false;
      if (DagNode* value = solution.value(localIndex))
        {
          // The pointer test is a shortcut for a shared dag. Otherwise the symbols must agree
          // before compareArguments may be called.
          if (value != subject && !(value->symbol() == subject->symbol() && value->compareArguments(subject) == 0))
            return false;
        }
      else
        {
          if (!subject->leq(localSort))
            return false;
          solution.bind(localIndex, subject);
        }
      returnedSubproblem = nullptr;
      solution.bind(getCollectorIndex(), identityDag());
      matchedWhole(extensionInfo);
      return true;
    }
  // Here the other variable has a value and the collector has none; the scan below picks its own
  // value, so this case goes to the general match.
  if (solution.value(localIndex) != nullptr)
    return ACU_LhsAutomaton::match(subject, solution, returnedSubproblem, extensionInfo);
  returnedSubproblem = nullptr;
  DagNode* chosen = nullptr;
  bool collected = false;
  if (static_cast<ACU_BaseDagNode*>(subject)->isTree())
    {
      ACU_TreeDagNode* t = static_cast<ACU_TreeDagNode*>(subject);
      for (ACU_TreeSearchCursor c(t->getRoot()); c.valid(); c.next())
        {
          DagNode* d = c.node()->getDag();
          if (d->leq(localSort))
            {
              chosen = d;
              // The deletion takes its path by non-const reference, so it gets a copy rather than
              // the cursor's own path.
              ACU_TreePath path(c.getPath());
              collected = collectTreeRemainder(t, path, solution);
              // The scan stops at the first fit even if the remainder was refused; other
              // placements are left to the general match.
              break;
            }
        }
    }
  else
    {
      ACU_DagNode* a = static_cast<ACU_DagNode*>(subject);
      int n = a->length();
      for (int i = 0; i < n; ++i)
        {
          DagNode* d = a->getArgument(i);
          if (d->leq(localSort))
            {
              chosen = d;
              collected = collectRemainder(a, i, solution);
              break;
            }
        }
    }
  if (chosen == nullptr && noFitMeansFailure)
    return false;
  // This covers both a refused remainder and the case where no single argument fits but several
  // together might.
  if (!collected)
    return ACU_LhsAutomaton::match(subject, solution, returnedSubproblem, extensionInfo);
  // The other variable is bound after the collector has succeeded, so the fallback above sees
  // neither binding.
  solution.bind(localIndex, chosen);
  matchedWhole(extensionInfo);
  return true;
}

//
// f(X, t), t stable and not ground.
//

ACU_NGA_LhsAutomaton::ACU_NGA_LhsAutomaton(ACU_Symbol* symbol,
                                           bool extensionAllowed,
                                           bool mayCollapse,
                                           int nrVariables,
                                           LhsAutomaton* alienAutomaton,
                                           Term* alienTerm,
                                           const VariableTerm* collector)
  : ACU_CollectorLhsAutomaton(symbol, extensionAllowed, mayCollapse, nrVariables, collector),
    alienAutomaton(alienAutomaton),
    alienTerm(alienTerm)
{
}

ACU_NGA_LhsAutomaton::~ACU_NGA_LhsAutomaton()
{
  // The automaton owns its subpattern matcher; alienTerm is not freed here.
  delete alienAutomaton;
}

bool
ACU_NGA_LhsAutomaton::match(DagNode* subject,
                            Substitution& solution,
                            Subproblem*& returnedSubproblem,
                            ExtensionInfo* extensionInfo)
{
  if (solution.value(getCollectorIndex()) != nullptr)
    return ACU_LhsAutomaton::match(subject, solution, returnedSubproblem, extensionInfo);
  if (subject->symbol() != getSymbol())
    {
      // In a collapse the subpattern matches the whole subject, and a subproblem it yields is
      // passed on to the caller, unlike in the search below.
      if (!getMayCollapse() || !alienAutomaton->match(subject, solution, returnedSubproblem, nullptr))
        return false;
      solution.bind(getCollectorIndex(), identityDag());
      matchedWhole(extensionInfo);
      return true;
    }
  returnedSubproblem = nullptr;
  Substitution& local = getLocalSolution();
  // The first argument the alien matches without a subproblem decides.
  auto tryCandidate = [&](DagNode* d, bool& decided) {
    // Each candidate starts from a new copy, since a failed attempt may have left bindings behind.
    local.copyFrom(solution);
    Subproblem* subproblem = nullptr;
    decided = false;
    if (!alienAutomaton->match(d, local, subproblem, nullptr))
      {
        delete subproblem;
        return false;
      }
    decided = true;
    // There are three outcomes: no match leaves decided false and the search moves on; a match
    // with a subproblem sets decided but returns false, which sends the callers to the general
    // match; a match without one returns true.
    if (subproblem != nullptr)
      {
        delete subproblem;
        return false;
      }
    return true;
  };
  if (static_cast<ACU_BaseDagNode*>(subject)->isTree())
    {
      ACU_TreeDagNode* t = static_cast<ACU_TreeDagNode*>(subject);
      ACU_TreePath path;
      if (!ACU_ArgumentTree::findCandidatePath(t->getRoot(), alienTerm, solution, path))
        return false;
      bool first = true;
      for (ACU_TreeSearchCursor c(path); c.valid(); c.next(), first = false)
        {
          DagNode* d = c.node()->getDag();
          // Arguments ascend, so once the pattern is known to be less than one of them no later
          // one can match. The first is exempt because the candidate search has just chosen it.
          if (!first && termKnownLess(alienTerm, d, solution))
            return false;
          bool decided;
          bool matched = tryCandidate(d, decided);
          if (!decided)
            continue;
          if (!matched)
            return ACU_LhsAutomaton::match(subject, solution, returnedSubproblem, extensionInfo);
          ACU_TreePath p(c.getPath());
          // The collector is bound in local beside the subpattern's bindings, and solution is
          // overwritten once both parts have succeeded.
          if (!collectTreeRemainder(t, p, local))
            return ACU_LhsAutomaton::match(subject, solution, returnedSubproblem, extensionInfo);
          solution.copyFrom(local);
          matchedWhole(extensionInfo);
          return true;
        }
      return false;
    }
  ACU_DagNode* a = static_cast<ACU_DagNode*>(subject);
  int n = a->length();
  // With no candidate the index is n, the loop does not run and the match fails.
  int first = a->firstCandidateIndex(alienTerm, solution);
  for (int i = first; i < n; ++i)
    {
      DagNode* d = a->getArgument(i);
      if (i > first && termKnownLess(alienTerm, d, solution))
        return false;
      bool decided;
      bool matched = tryCandidate(d, decided);
      if (!decided)
        continue;
      if (!matched || !collectRemainder(a, i, local))
        return ACU_LhsAutomaton::match(subject, solution, returnedSubproblem, extensionInfo);
      solution.copyFrom(local);
      matchedWhole(extensionInfo);
      return true;
    }
  return false;
}
