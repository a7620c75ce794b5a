// Matching f(X, X, ...) at the top with extension in one step.
#include "theories/acu/ACU_NonLinearLhsAutomaton.hh"

#include "theories/acu/ACU_ExtensionInfo.hh"
#include "theories/acu/ACU_Symbol.hh"
#include "theories/acu/ACU_TreeDagNode.hh"

// A variable occurring a fixed number of times is matched in one step, with the rest of the
// subject left as extension. match sends a tree to matchTree and scans an array for arguments with
// enough copies and a fitting sort. Where these shortcuts cannot decide, the base matcher takes
// over, so it must have been compiled for the same pattern. The shortcuts commit to a single
// match, return no subproblem and write to the extension info without a null test, so the caller
// must pass one.
ACU_NonLinearLhsAutomaton::ACU_NonLinearLhsAutomaton(ACU_Symbol* symbol,
                                                     int nrVariables,
                                                     int varIndex,
                                                     int multiplicity,
                                                     Sort* varSort)
  : ACU_LhsAutomaton(symbol, true, false, nrVariables),
    varIndex(varIndex),
    multiplicity(multiplicity),
    varSort(varSort),
    unitBound(symbol->sortBound(varSort) == 1),
    structureTwo(symbol->sortStructure(varSort) == AssociativeSymbol::PURE_SORT)
{
}

void
ACU_NonLinearLhsAutomaton::fillOutExtensionInfo(ACU_DagNode* subject,
                                                int chosen,
                                                ACU_ExtensionInfo* extensionInfo) const
{
  extensionInfo->setFilledByMatch(true);
  int n = subject->length();
  // Only a lone argument with exactly the needed copies leaves nothing over. With 2 needed, a five
  // times and b once leave 3 of a and 1 of b.
  if (n == 1 && subject->getMultiplicity(0) == multiplicity)
    {
      extensionInfo->setWholeMatched(true);
      return;
    }
  extensionInfo->setWholeMatched(false);
  extensionInfo->clearUnmatchedMultiplicities(n);
  for (int i = 0; i < n; ++i)
    extensionInfo->setUnmatchedMultiplicity(i, subject->getMultiplicity(i) - (i == chosen ? multiplicity : 0));
}

bool
ACU_NonLinearLhsAutomaton::matchTree(ACU_TreeDagNode* subject,
                                     Substitution& solution,
                                     Subproblem*& returnedSubproblem,
                                     ACU_ExtensionInfo* extensionInfo)
{
  // The root knows the largest multiplicity in the tree, so a hopeless subject is refused without
  // a search.
  if (subject->getRoot()->getMaxMult() < multiplicity)
    return false;
  // greedyExtensionBinding takes what it uses out of this local handle, so what remains in it is
  // the extension.
  ACU_ArgumentTree tree = subject->getTree();
  DagNode* binding = greedyExtensionBinding(multiplicity, varSort, tree);
  if (binding == nullptr)
    return ACU_LhsAutomaton::match(subject, solution, returnedSubproblem, extensionInfo);
  solution.bind(varIndex, binding);
  extensionInfo->setFilledByMatch(true);
  if (tree.empty())
    extensionInfo->setWholeMatched(true);
  else
    {
      extensionInfo->setWholeMatched(false);
      if (tree.size == 1 && tree.root->getMultiplicity() == 1)
        extensionInfo->setUnmatched(tree.root->getDag());
      else
        extensionInfo->setUnmatched(new ACU_TreeDagNode(getSymbol(), tree));
    }
  return true;
}

bool
ACU_NonLinearLhsAutomaton::match(DagNode* subject,
                                 Substitution& solution,
                                 Subproblem*& returnedSubproblem,
                                 ExtensionInfo* extensionInfo)
{
  if (subject->symbol() != getSymbol())
    return false;
  if (solution.value(varIndex) != nullptr)
    return ACU_LhsAutomaton::match(subject, solution, returnedSubproblem, extensionInfo);
  returnedSubproblem = nullptr;
  ACU_ExtensionInfo* e = static_cast<ACU_ExtensionInfo*>(extensionInfo);
  if (static_cast<ACU_BaseDagNode*>(subject)->isTree())
    return matchTree(static_cast<ACU_TreeDagNode*>(subject), solution, returnedSubproblem, e);
  ACU_DagNode* s = static_cast<ACU_DagNode*>(subject);
  int n = s->length();
  int m = multiplicity;
  // A sort bound of 1 admits only a single argument, so the first that fits is taken and its
  // surplus copies go to the extension.
  if (unitBound)
    {
      for (int i = 0; i < n; ++i)
        {
          DagNode* d = s->getArgument(i);
          if (s->getMultiplicity(i) >= m && d->leq(varSort))
            {
              solution.bind(varIndex, d);
              fillOutExtensionInfo(s, i, e);
              return true;
            }
        }
      return false;
    }
  int nrCandidates = 0;
  int last = -1;
  for (int i = 0; i < n; ++i)
    {
      if (s->getMultiplicity(i) >= m && s->getArgument(i)->leq(varSort))
        {
          ++nrCandidates;
          last = i;
        }
    }
  if (nrCandidates == 0)
    return !structureTwo && ACU_LhsAutomaton::match(subject, solution, returnedSubproblem, extensionInfo);
  // Below twice the needed copies the variable gets just one, so it is bound to the argument
  // itself. With 2 needed, 3 copies end here, while 4 bind a node holding the argument twice.
  if (nrCandidates == 1 && s->getMultiplicity(last) < 2 * m)
    {
      solution.bind(varIndex, s->getArgument(last));
      fillOutExtensionInfo(s, last, e);
      return true;
    }
  // Taking arguments in subject order keeps them sorted and distinct, as NORMALIZED claims. With m
  // = 2, a five times, b twice and c once bind a twice and b once, leaving one a and one c.
  ACU_DagNode* d = new ACU_DagNode(getSymbol(), nrCandidates, ACU_BaseDagNode::NORMALIZED);
  ACU_Pair* q = d->pairs();
  int j = 0;
  bool whole = true;
  e->clearUnmatchedMultiplicities(n);
  for (int i = 0; i < n; ++i)
    {
      int k = s->getMultiplicity(i);
      DagNode* a = s->getArgument(i);
      if (k >= m && a->leq(varSort))
        {
          q[j++] = {a, k / m};
          e->setUnmatchedMultiplicity(i, k % m);
          if (k % m != 0)
            whole = false;
        }
      else
        {
          e->setUnmatchedMultiplicity(i, k);
          whole = false;
        }
    }
  e->setWholeMatched(whole);
  e->setFilledByMatch(true);
  // No rewriting context is at hand to evaluate sort constraints, so the sort is settled here only
  // when the symbol has none; otherwise the node stays unmarked.
  if (subject->isReduced() && getSymbol()->sortConstraintFree())
    {
      getSymbol()->computeBaseSort(d);
      d->setReduced();
    }
  solution.bind(varIndex, d);
  return true;
}
