// Lazy enumeration of the matches of one alien and one collector variable
// against a tree-form subject.
#include "theories/acu/ACU_LazySubproblem.hh"

#include "core/LhsAutomaton.hh"
#include "core/subproblems/LocalBinding.hh"
#include "core/RewritingContext.hh"
#include "core/Term.hh"
#include "theories/acu/ACU_LhsAutomaton.hh"
#include "theories/acu/ACU_Symbol.hh"
#include "theories/acu/ACU_TreeDagNode.hh"

// Solutions are produced on demand. solve finds a starting path in the tree, matches the alien
// against the argument under the cursor inside scratchSolution, and has bindCollector add the
// rest. The difference from localSolution, a private copy of the bindings at construction, is
// stored as an alternative, which tryAlternative asserts in the caller's context. Later calls
// continue the current alternative's own subproblem, then replay stored alternatives, then move
// the cursor. solve(false) may only follow a true answer, since it indexes the current
// alternative.
ACU_LazySubproblem::ACU_LazySubproblem(ACU_TreeDagNode* subject,
                                       const ACU_ArgumentTree& remainingTree,
                                       const Substitution& solution,
                                       LhsAutomaton* automaton,
                                       Term* term,
                                       int variableIndex,
                                       Sort* sort)
  : subject(subject),
    remainingTree(remainingTree),
    localSolution(solution.getSize()),
    automaton(automaton),
    term(term),
    variableIndex(variableIndex),
    sort(sort),
    scratchSolution(solution.getSize()),
    currentAlternative(-1)
{
  localSolution.copyFrom(solution);
}

// Each alternative's binding and subproblem are owned here; the automaton and the term are
// borrowed and must outlive this object.
ACU_LazySubproblem::~ACU_LazySubproblem()
{
  for (Alternative& a : alternatives)
    {
      delete a.binding;
      delete a.subproblem;
    }
}

void
ACU_LazySubproblem::markReachableNodes()
{
  ACU_ArgumentTree::markTreeNodes(remainingTree.root);
  localSolution.markBindings();
  scratchSolution.markBindings();
}

bool
ACU_LazySubproblem::bindCollector(RewritingContext& solution)
{
  // A copy, so that the cursor keeps its place for the next step.
  ACU_TreePath path(treeCursor.getPath());
  int sizeDelta;
  ACU_ArgumentTree rest;
  rest.root = ACU_ArgumentTree::treeDeleteMultiplicity(path, 1, sizeDelta);
  rest.size = remainingTree.size + sizeDelta;
  DagNode* value;
  // Size counts distinct arguments: from a twice and b once, removing b leaves size 1 with
  // multiplicity 2, which still needs a node of its own.
  if (rest.size == 1 && rest.root->getMultiplicity() == 1)
    {
      value = rest.root->getDag();
      if (!value->leq(sort))
        return false;
    }
  else
    {
      ACU_TreeDagNode* t = new ACU_TreeDagNode(subject->symbol(), rest);
      if (!t->checkSortApplyingMemberships(sort, solution))
        return false;
      if (subject->isReduced() && t->getSortIndex() != Sort::SORT_UNKNOWN)
        t->setReduced();
      value = t;
    }
  // The alien may itself contain the collector and have bound it already; the two values must then
  // agree.
  DagNode* existing = scratchSolution.value(variableIndex);
  if (existing == nullptr)
    {
      scratchSolution.bind(variableIndex, value);
      return true;
    }
  return existing == value || existing->equal(value);
}

bool
ACU_LazySubproblem::tryAlternative(Alternative& alternative, RewritingContext& solution)
{
  if (alternative.binding != nullptr && !alternative.binding->assertBindings(solution))
    return false;
  if (alternative.subproblem == nullptr || alternative.subproblem->solve(true, solution))
    return true;
  if (alternative.binding != nullptr)
    alternative.binding->retractBindings(solution);
  return false;
}

bool
ACU_LazySubproblem::solve(bool findFirst, RewritingContext& solution)
{
  if (!findFirst)
    {
      Alternative& a = alternatives[currentAlternative];
      if (a.subproblem != nullptr && a.subproblem->solve(false, solution))
        return true;
      if (a.binding != nullptr)
        a.binding->retractBindings(solution);
      ++currentAlternative;
    }
  else if (currentAlternative == -1)
    {
      currentAlternative = 0;
      ACU_TreePath path;
      if (!ACU_ArgumentTree::findCandidatePath(remainingTree.root, term, localSolution, path))
        return false;
      treeCursor = ACU_TreeSearchCursor(path);
    }
  else
    {
      // The first search ends with an alternative stored or the cursor spent, so an empty list
      // means there is no solution.
      if (alternatives.empty())
        return false;
      currentAlternative = 0;
    }
  for (int n = alternatives.length(); currentAlternative < n; ++currentAlternative)
    {
      if (tryAlternative(alternatives[currentAlternative], solution))
        return true;
    }
  for (; treeCursor.valid(); treeCursor.next())
    {
      DagNode* d = treeCursor.node()->getDag();
      // Past the arguments the alien could match.
      if (ACU_LhsAutomaton::termKnownLess(term, d, localSolution))
        {
          // Arguments come in order, so the later ones are greater too; an empty cursor keeps
          // later calls out of this loop.
          treeCursor = ACU_TreeSearchCursor();
          break;
        }
      scratchSolution.copyFrom(localSolution);
      Subproblem* subproblem = nullptr;
      if (!automaton->match(d, scratchSolution, subproblem, nullptr) || !bindCollector(solution))
        {
          delete subproblem;
          continue;
        }
      // Stored even if asserting it fails now, since a restart may come with other bindings in the
      // context.
      alternatives.append({scratchSolution.diffAsLocalBinding(localSolution), subproblem});
      currentAlternative = alternatives.length() - 1;
      if (tryAlternative(alternatives[currentAlternative], solution))
        {
          // Step on before returning, or the next call would try this argument again.
          treeCursor.next();
          return true;
        }
    }
  currentAlternative = alternatives.length();
  return false;
}
