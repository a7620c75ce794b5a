// Full associative-commutative matching on array-form subjects: what the
// shortcuts cannot settle becomes an ACU_Subproblem. Aliens with exactly
// one possible argument are settled while the graph is built, so that
// their bindings narrow everything after them.
#include "core/subproblems/LocalBinding.hh"
#include "core/subproblems/SubproblemCollector.hh"
#include "core/subproblems/VariableAbstractionSubproblem.hh"
#include "theories/acu/ACU_ExtensionInfo.hh"
#include "theories/acu/ACU_LhsAutomaton.hh"
#include "theories/acu/ACU_Subproblem.hh"
#include "theories/acu/ACU_Symbol.hh"
#include "theories/acu/ACU_TreeDagNode.hh"

// Settles what it can of a match at once and packs the rest into a subproblem for later solving.
// matchCompletely has buildBipartiteGraph link aliens to arguments, finishes directly when the
// rest leaves no real choice, and otherwise adds the unbound variables to the graph. The steps
// share remainingMultiplicity, the solution and the chain from lastUnbound, and may have changed
// them even when the answer is failure. Each failing path deletes the graph, until the collector
// takes it over.
ACU_Subproblem*
ACU_LhsAutomaton::buildBipartiteGraph(ACU_DagNode* subject,
                                      Substitution& solution,
                                      ACU_ExtensionInfo* extensionInfo,
                                      int firstAlien,
                                      SubproblemCollector& subproblems)
{
  ACU_Subproblem* graph = new ACU_Subproblem(subject, extensionInfo);
  int n = subject->length();
  int nrAliens = nonGroundAliens.length();
  for (int k = firstAlien; k < nrAliens; ++k)
    {
      const NonGroundAlien& a = nonGroundAliens[k];
      int node = graph->addPatternNode(a.multiplicity);
      int nrEdges = 0;
      int first = firstCandidate(a, subject, solution);
      for (int i = first; i < n; ++i)
        {
          DagNode* d = subject->getArgument(i);
          // Arguments ascend, so once the term is known to be less than one of them no later one
          // can match.
          if (i > first && a.term != nullptr && termKnownLess(a.term, d, solution))
            break;
          if (remainingMultiplicity[i] < a.multiplicity)
            continue;
          // Every try starts from the same solution, so an edge records only what this alien adds
          // and a failed try leaves nothing behind.
          localSolution.copyFrom(solution);
          Subproblem* subproblem = nullptr;
          if (a.automaton->match(d, localSolution, subproblem, nullptr))
            {
              graph->addEdge(node, i, localSolution.diffAsLocalBinding(solution), subproblem);
              ++nrEdges;
            }
          else
            delete subproblem;
        }
      if (nrEdges == 0)
        {
          delete graph;
          return nullptr;
        }
      if (nrEdges > 1)
        continue;
      // One place only: settle it now.
      int target;
      LocalBinding* binding;
      Subproblem* subproblem;
      // Takes the node and its only edge back out of the graph and makes the choice permanent. An
      // alien of multiplicity 2 whose one edge leads to an argument with 3 copies left leaves 1,
      // and later aliens are tested against that 1.
      graph->removeLastPatternNode(target, binding, subproblem);
      remainingMultiplicity[target] -= a.multiplicity;
      subproblems.add(subproblem);
      if (binding == nullptr)
        continue;
      binding->assertBindings(solution);
      delete binding;
      int previous = -1;
      // The binding may have given values to top variables. Those are unlinked from the chain,
      // with previous holding the last variable kept, and their values are taken out of the
      // remaining counts: a variable of multiplicity 2 bound to a uses up two copies of a. Missing
      // copies end the match, because the binding was forced.
      for (int j = lastUnbound; j != -1;)
        {
          TopVariable& v = topVariables[j];
          int next = v.previousUnbound;
          if (DagNode* value = solution.value(v.variableIndex))
            {
              if (previous == -1)
                lastUnbound = next;
              else
                topVariables[previous].previousUnbound = next;
              if (!subject->subtractArgumentMultiplicities(value, v.multiplicity, remainingMultiplicity))
                {
                  delete graph;
                  return nullptr;
                }
            }
          else
            previous = j;
          j = next;
        }
    }
  return graph;
}

// Treats a variable that must take exactly one argument like an alien: a pattern node with an edge
// to each argument that has enough copies and a fitting sort. No copies are taken yet, since the
// nodes still compete for them. On false the graph is left for the caller to delete.
bool
ACU_LhsAutomaton::addSingleArgumentVariables(ACU_DagNode* subject, Substitution& solution, ACU_Subproblem* subproblem)
{
  int n = subject->length();
  for (const TopVariable& v : topVariables)
    {
      if (solution.value(v.variableIndex) != nullptr || v.sortBound != 1 || v.canBeIdentity)
        continue;
      if (n == 0)
        return false;
      int node = subproblem->addPatternNode(v.multiplicity);
      bool edge = false;
      for (int i = 0; i < n; ++i)
        {
          DagNode* d = subject->getArgument(i);
          if (remainingMultiplicity[i] >= v.multiplicity && d->leq(v.sort))
            {
              LocalBinding* binding = new LocalBinding(1);
              binding->addBinding(v.variableIndex, d);
              subproblem->addEdge(node, i, binding, nullptr);
              edge = true;
            }
        }
      if (!edge)
        return false;
    }
  return true;
}

bool
ACU_LhsAutomaton::matchCompletely(ACU_DagNode* subject,
                                  Substitution& solution,
                                  Subproblem*& returnedSubproblem,
                                  ACU_ExtensionInfo* extensionInfo)
{
  SubproblemCollector subproblems;
  ACU_Subproblem* graph = buildBipartiteGraph(subject, solution, extensionInfo, 0, subproblems);
  if (graph == nullptr)
    return false;
  int n = subject->length();
  // Without pattern nodes all aliens are settled, and only the division among unbound variables
  // and extension is open.
  if (graph->getNrPatternNodes() == 0)
    {
      int left = 0;
      for (int i = 0; i < n; ++i)
        left += remainingMultiplicity[i];
      bool loneVariable = lastUnbound != -1 && topVariables[lastUnbound].previousUnbound == -1;
      if (extensionInfo != nullptr)
        {
          // With no variable left, the extension has to take everything. Three copies left against
          // an upper bound of 2 fail, and by then the vector has been overwritten, so the
          // left-over part may be read only after a true answer.
          if (lastUnbound == -1)
            {
              delete graph;
              extensionInfo->clearUnmatchedMultiplicities(n);
              for (int i = 0; i < n; ++i)
                {
                  if (remainingMultiplicity[i] > 0)
                    extensionInfo->setUnmatchedMultiplicity(i, remainingMultiplicity[i]);
                }
              if (left > extensionInfo->getUpperBound())
                return false;
              extensionInfo->setWholeMatched(left == 0);
              extensionInfo->setFilledByMatch(true);
              returnedSubproblem = subproblems.extract();
              return true;
            }
          // A variable that cannot be the identity needs at least one argument, so with at most
          // one copy left nothing can remain for the extension. When the division is open, control
          // falls through to the graph instead.
          if (loneVariable && (subjectSize <= 2 || (!topVariables[lastUnbound].canBeIdentity && left <= 1)))
            {
              delete graph;
              Subproblem* subproblem = nullptr;
              if (!bindLoneVariable(subject, solution, subproblem))
                return false;
              subproblems.add(subproblem);
              extensionInfo->setFilledByMatch(true);
              extensionInfo->setWholeMatched(true);
              returnedSubproblem = subproblems.extract();
              return true;
            }
        }
      else if (lastUnbound == -1)
        {
          delete graph;
          if (left > 0)
            return false;
          returnedSubproblem = subproblems.extract();
          return true;
        }
      else if (loneVariable)
        {
          delete graph;
          Subproblem* subproblem = nullptr;
          if (!bindLoneVariable(subject, solution, subproblem))
            return false;
          subproblems.add(subproblem);
          returnedSubproblem = subproblems.extract();
          return true;
        }
    }
  if (!addSingleArgumentVariables(subject, solution, graph))
    {
      delete graph;
      return false;
    }
  graph->setRemaining(remainingMultiplicity);
  // The collector takes the graph over here, so no path below may delete it.
  subproblems.add(graph);
  for (const TopVariable& v : topVariables)
    {
      // This test must stay in step with the one in addSingleArgumentVariables, so that each
      // unbound variable enters the graph once, as a node or as a top variable. A variable with
      // bound 1 that may be the identity comes here, with the range 0 to 1.
      if (solution.value(v.variableIndex) != nullptr || (v.sortBound == 1 && !v.canBeIdentity))
        continue;
      graph->addTopVariable(v.variableIndex, v.multiplicity, v.canBeIdentity ? 0 : 1, v.sortBound, v.sort);
      // Follows the graph because the variable has no value to match against its pattern until the
      // graph is solved.
      if (v.abstractedPattern != nullptr)
        subproblems.add(new VariableAbstractionSubproblem(v.abstractedPattern, v.variableIndex, solution.getSize()));
    }
  // What the extension gets is decided only when the graph is solved.
  if (extensionInfo != nullptr)
    extensionInfo->setFilledByMatch(false);
  returnedSubproblem = subproblems.extract();
  return true;
}
