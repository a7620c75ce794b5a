// The fast strategies of associative-commutative matching on array-form
// subjects: a lone variable takes everything left; aliens alone are placed
// one by one; greedy matching tries a single assignment of arguments to
// variables and answers undecided when its failure would not be final.
// They run after match has taken the ground parts and the values of bound
// variables out of remainingMultiplicity, with the unbound top variables
// chained from lastUnbound. Neither greedy matcher changes the solution
// before it answers true.
#include "core/subproblems/SubproblemCollector.hh"
#include "theories/acu/ACU_ExtensionInfo.hh"
#include "theories/acu/ACU_LhsAutomaton.hh"
#include "theories/acu/ACU_Subproblem.hh"
#include "theories/acu/ACU_Symbol.hh"
#include "theories/acu/ACU_TreeDagNode.hh"

// Looks for a single assignment of the subject's arguments before any full search is set up.
// bindLoneVariable and aliensOnlyMatch work on remainingMultiplicity and may change the solution
// even when they fail. The two greedy matchers spend subjects[].remaining instead, so
// remainingMultiplicity is still intact after an undecided answer. matchAliensGreedily places the
// aliens in a local solution and passes that to matchGreedily, which binds variables only when no
// failure is possible any more. makeBinding turns a vector of counts into a value and needs at
// least one positive count.
DagNode*
ACU_LhsAutomaton::makeBinding(ACU_DagNode* subject, const Vector<int>& take, int divisor)
{
  int n = take.length();
  int nrPositive = 0;
  int last = -1;
  for (int i = 0; i < n; ++i)
    {
      if (take[i] > 0)
        {
          ++nrPositive;
          last = i;
        }
    }
  // Counts {0, 2} with divisor 2 mean one copy of one argument, which is returned bare. Anything
  // else has two or more pairs or a quotient of at least 2, so the node built below may be marked
  // NORMALIZED.
  if (nrPositive == 1 && take[last] == divisor)
    return subject->getArgument(last);
  ACU_DagNode* d = new ACU_DagNode(topSymbol, nrPositive, ACU_BaseDagNode::NORMALIZED);
  ACU_Pair* q = d->pairs();
  int j = 0;
  for (int i = 0; i < n; ++i)
    {
      // The division is exact because bindLoneVariable has checked the remainders: {4, 0, 2} with
      // divisor 2 gives multiplicities 2 and 1.
      if (take[i] > 0)
        q[j++] = {subject->getArgument(i), take[i] / divisor};
    }
  return d;
}

// Needs a chain of exactly one variable. The variable is bound before its sort or pattern is
// checked, so a false answer can leave it bound.
bool
ACU_LhsAutomaton::bindLoneVariable(ACU_DagNode* subject, Substitution& solution, Subproblem*& returnedSubproblem)
{
  const TopVariable& v = topVariables[lastUnbound];
  int m = v.multiplicity;
  int n = subject->length();
  int nrPositive = 0;
  for (int i = 0; i < n; ++i)
    {
      int r = remainingMultiplicity[i];
      if (r > 0)
        {
          // All m occurrences take the same value, so each count must divide evenly: 4 copies with
          // m = 2 give 2 per occurrence, while 3 copies fail.
          if (r % m != 0)
            return false;
          ++nrPositive;
        }
    }
  DagNode* value;
  if (nrPositive == 0)
    {
      if (!v.canBeIdentity)
        return false;
      value = identityDag();
      solution.bind(v.variableIndex, value);
    }
  else
    {
      value = makeBinding(subject, remainingMultiplicity, m);
      solution.bind(v.variableIndex, value);
      if (v.abstractedPattern == nullptr)
        {
          // A single argument has its sort tested at once; for a new node of the operator the
          // check may be put off through returnedSubproblem.
          if (value->symbol() != topSymbol)
            return value->leq(v.sort);
          if (!value->checkSortOrDefer(v.sort, returnedSubproblem))
            return false;
          // A part of a reduced subject needs no rewriting of its own, but it is marked only when
          // its sort is known.
          if (subject->isReduced() && value->getSortIndex() != Sort::SORT_UNKNOWN)
            value->setReduced();
          return true;
        }
    }
  // For an abstracted variable the pattern decides instead of the sort, also when the value is the
  // identity.
  if (v.abstractedPattern != nullptr)
    return v.abstractedPattern->match(value, solution, returnedSubproblem, nullptr);
  return true;
}

// Independent aliens keep the first argument that fits, without backtracking; the others go to a
// graph, where their choices stay open. What is left over is not added up here, so the totals must
// already agree.
bool
ACU_LhsAutomaton::aliensOnlyMatch(ACU_DagNode* subject, Substitution& solution, Subproblem*& returnedSubproblem)
{
  SubproblemCollector subproblems;
  int n = subject->length();
  if (independentAlienCount > 0)
    {
      localSolution.copyFrom(solution);
      for (int k = 0; k < independentAlienCount; ++k)
        {
          const NonGroundAlien& a = nonGroundAliens[k];
          int first = firstCandidate(a, subject, solution);
          int i = first;
          for (; i < n; ++i)
            {
              DagNode* d = subject->getArgument(i);
              if (i > first && a.term != nullptr && termKnownLess(a.term, d, solution))
                {
                  // Makes the early exit look like an exhausted search to the test after the loop.
                  i = n;
                  break;
                }
              if (remainingMultiplicity[i] < a.multiplicity)
                continue;
              Subproblem* subproblem = nullptr;
              if (a.automaton->match(d, localSolution, subproblem, nullptr))
                {
                  solution.copyFrom(localSolution);
                  remainingMultiplicity[i] -= a.multiplicity;
                  subproblems.add(subproblem);
                  break;
                }
              delete subproblem;
              // The failed try may have left bindings in the working copy, so it goes back to the
              // last accepted solution.
              localSolution.copyFrom(solution);
            }
          if (i == n)
            return false;
        }
    }
  if (independentAlienCount < nonGroundAliens.length())
    {
      ACU_Subproblem* graph = buildBipartiteGraph(subject, solution, nullptr, independentAlienCount, subproblems);
      if (graph == nullptr)
        return false;
      // An empty graph means that each of these aliens had one place and is already settled in the
      // solution.
      if (graph->getNrPatternNodes() == 0)
        delete graph;
      else
        {
          graph->setRemaining(remainingMultiplicity);
          subproblems.add(graph);
        }
    }
  returnedSubproblem = subproblems.extract();
  return true;
}

// Decides whether other choices for the variables further back in the chain could have helped. If
// each has a sort no larger than its successor's, any argument it took would also have fitted the
// failing variable, so swapping gains nothing. With a single argument a and two such variables,
// one goes without whichever is served first.
int
ACU_LhsAutomaton::greedyFailureIsFinal(int topVariable) const
{
  auto rigid = [](const TopVariable& w) {
    return w.sortStructure == AssociativeSymbol::PURE_SORT || w.sortBound == 1;
  };
  const TopVariable& v = topVariables[topVariable];
  // From a^2 b, a variable that takes a leaves nothing for one of multiplicity 2, though b would
  // have served the first as well. Hence a multiplicity above 1 is final only at the end of the
  // chain.
  if (!rigid(v) || (v.multiplicity != 1 && v.previousUnbound != -1))
    return UNDECIDED;
  const TopVariable* previous = &v;
  for (int j = v.previousUnbound; j != -1; j = topVariables[j].previousUnbound)
    {
      const TopVariable& w = topVariables[j];
      if (!rigid(w) || !leq(w.sort, previous->sort))
        return UNDECIDED;
      previous = &w;
    }
  return FAILURE;
}

// With pure sorts and multiplicity 1 throughout, no other distribution finds a taker for the
// argument. A multiplicity of 2 leaves that open, since 3 copies may fail the division test only
// because of how the first copies were handed out. An empty chain gives FAILURE.
int
ACU_LhsAutomaton::leftoverFailureIsFinal() const
{
  for (int j = lastUnbound; j != -1; j = topVariables[j].previousUnbound)
    {
      const TopVariable& w = topVariables[j];
      if (w.sortStructure != AssociativeSymbol::PURE_SORT || w.multiplicity != 1)
        return UNDECIDED;
    }
  return FAILURE;
}

int
ACU_LhsAutomaton::matchGreedily(ACU_DagNode* subject, Substitution& solution, ACU_ExtensionInfo* extensionInfo)
{
  int n = subject->length();
  int nrTopVariables = topVariables.length();
  // Each unbound variable takes one argument that fits it, or the identity.
  for (int k = 0; k < nrTopVariables; ++k)
    {
      TopVariable& v = topVariables[k];
      if (solution.value(v.variableIndex) != nullptr)
        continue;
      int m = v.multiplicity;
      int j = 0;
      for (; j < n; ++j)
        {
          if (subjects[j].remaining >= m && subject->getArgument(j)->leq(v.sort))
            break;
        }
      if (j < n)
        {
          subjects[j].remaining -= m;
          v.takenSubject = j;
          v.takenCount = 1;
        }
      else if (v.canBeIdentity)
        {
          // The taken fields outlive the call, so they are written in this case too.
          v.takenSubject = -1;
          v.takenCount = 0;
        }
      else
        return greedyFailureIsFinal(k);
    }
  // What is left of each argument goes whole to a variable whose sort is
  // closed under the operator, or to the extension.
  int extensionTotal = 0;
  for (int i = 0; i < n; ++i)
    {
      int r = subjects[i].remaining;
      if (r <= 0)
        continue;
      DagNode* d = subject->getArgument(i);
      int w = lastUnbound;
      for (; w != -1; w = topVariables[w].previousUnbound)
        {
          const TopVariable& t = topVariables[w];
          // The remainder is not split: with 3 copies left, a variable of multiplicity 2 is passed
          // over.
          if (t.sortStructure >= AssociativeSymbol::LIMIT_SORT && d->leq(t.sort) &&
              (t.multiplicity == 1 || r % t.multiplicity == 0))
            break;
        }
      if (w != -1)
        {
          TopVariable& t = topVariables[w];
          subjects[i].assignee = w;
          // The variable already holds a share of this argument, which is put back so that all its
          // copies are counted through remaining. From a^6 with multiplicity 2 the first pass
          // leaves 4, this restores 6, and the division below gives a^3. The cleared takenSubject
          // also steers the variable to the branch that builds a node.
          if (t.takenSubject == i)
            {
              t.takenSubject = -1;
              subjects[i].remaining += t.multiplicity;
            }
          else
            ++t.takenCount;
        }
      else
        {
          if (extensionInfo == nullptr)
            return leftoverFailureIsFinal();
          extensionTotal += r;
          if (extensionTotal > extensionInfo->getUpperBound())
            return leftoverFailureIsFinal();
          subjects[i].assignee = -1;
        }
    }
  // Sort constraints could change the sort found from the arguments alone, so sorts are settled
  // here only for an operator without them.
  bool computeSorts = subject->isReduced() && topSymbol->sortConstraintFree();
  for (int k = lastUnbound; k != -1; k = topVariables[k].previousUnbound)
    {
      TopVariable& v = topVariables[k];
      DagNode* value;
      if (v.takenCount == 0)
        value = identityDag();
      else if (v.takenCount == 1 && v.takenSubject != -1)
        value = subject->getArgument(v.takenSubject);
      else
        {
          int m = v.multiplicity;
          pairBuffer.contractTo(0);
          for (int j = 0; j < n; ++j)
            {
              // The remaining count is tested first because assignee is set only for arguments
              // that had copies left and may otherwise be stale.
              int c = (subjects[j].remaining > 0 && subjects[j].assignee == k) ? subjects[j].remaining / m : 0;
              if (j == v.takenSubject)
                ++c;
              if (c > 0)
                pairBuffer.append({subject->getArgument(j), c});
            }
          if (pairBuffer.length() == 1 && pairBuffer[0].multiplicity == 1)
            value = pairBuffer[0].dag;
          else
            {
              int nrPairs = pairBuffer.length();
              ACU_DagNode* d = new ACU_DagNode(topSymbol, nrPairs, ACU_BaseDagNode::NORMALIZED);
              for (int j = 0; j < nrPairs; ++j)
                d->pairs()[j] = pairBuffer[j];
              if (computeSorts)
                {
                  topSymbol->computeBaseSort(d);
                  d->setReduced();
                }
              value = d;
            }
        }
      solution.bind(v.variableIndex, value);
    }
  if (extensionInfo != nullptr)
    {
      extensionInfo->setFilledByMatch(true);
      extensionInfo->setWholeMatched(true);
      for (int i = 0; i < n; ++i)
        {
          int r = subjects[i].remaining;
          if (r > 0 && subjects[i].assignee == -1)
            {
              // The vector is cleared at the first left-over argument only; clearing it again
              // would wipe counts already stored.
              if (extensionInfo->isWholeMatched())
                {
                  extensionInfo->setWholeMatched(false);
                  extensionInfo->clearUnmatchedMultiplicities(n);
                }
              extensionInfo->setUnmatchedMultiplicity(i, r);
            }
        }
    }
  return SUCCESS;
}

// localSolution holds the bindings accepted so far and scratchSolution those of the current try,
// so a failed try can be undone.
int
ACU_LhsAutomaton::matchAliensGreedily(ACU_DagNode* subject, Substitution& solution, ACU_ExtensionInfo* extensionInfo)
{
  localSolution.copyFrom(solution);
  scratchSolution.copyFrom(solution);
  int n = subject->length();
  int nrAliens = nonGroundAliens.length();
  for (int k = 0; k < nrAliens; ++k)
    {
      const NonGroundAlien& a = nonGroundAliens[k];
      int first = firstCandidate(a, subject, solution);
      int i = first;
      for (; i < n; ++i)
        {
          DagNode* d = subject->getArgument(i);
          if (i > first && a.term != nullptr && termKnownLess(a.term, d, solution))
            {
              i = n;
              break;
            }
          if (subjects[i].remaining < a.multiplicity)
            continue;
          Subproblem* subproblem = nullptr;
          if (a.automaton->match(d, scratchSolution, subproblem, nullptr))
            {
              // A match that still has choices open cannot count as one fixed assignment.
              if (subproblem != nullptr)
                {
                  delete subproblem;
                  return UNDECIDED;
                }
              localSolution.copyFrom(scratchSolution);
              subjects[i].remaining -= a.multiplicity;
              break;
            }
          scratchSolution.copyFrom(localSolution);
        }
      // Only an independent alien fails for good; another might find a place if earlier aliens had
      // chosen differently.
      if (i == n)
        return k < independentAlienCount ? FAILURE : UNDECIDED;
    }
  // Even a FAILURE is weakened to undecided, since it holds only for this placement of the aliens.
  if (matchGreedily(subject, localSolution, extensionInfo) != SUCCESS)
    return UNDECIDED;
  solution.copyFrom(localSolution);
  return SUCCESS;
}
