// Solving the bipartite graph and the multiplicity system of full
// associative-commutative matching.
#include "theories/acu/ACU_Subproblem.hh"

#include "core/subproblems/LocalBinding.hh"
#include "core/RewritingContext.hh"
#include "foundation/DiophantineSystem.hh"
#include "theories/acu/ACU_DagNode.hh"
#include "theories/acu/ACU_ExtensionInfo.hh"
#include "theories/acu/ACU_Symbol.hh"

// Searches for matches in two stages that share `remaining`, the copies of each subject argument
// not yet taken. Pattern nodes first pick one edge each by backtracking, and each pick takes
// copies away. The top variables, and the extension if there is one, then divide what is left,
// through a Diophantine system or directly when there is no choice. A first call to solve starts
// the search, and later calls resume it from the selected edges and the live system.
ACU_Subproblem::ACU_Subproblem(ACU_DagNode* subject, ACU_ExtensionInfo* extensionInfo)
  : subject(subject),
    extensionInfo(extensionInfo),
    system(nullptr)
{
}

ACU_Subproblem::~ACU_Subproblem()
{
  // Bindings and subproblems belong to this object from the moment they are added as edges.
  for (PatternNode& p : patternNodes)
    {
      for (Edge& e : p.edges)
        {
          delete e.binding;
          delete e.subproblem;
        }
    }
  delete system;
}

// The returned index is what addEdge expects. Nodes are solved in the order they were added, so
// the last one varies fastest.
int
ACU_Subproblem::addPatternNode(int multiplicity)
{
  int index = patternNodes.length();
  patternNodes.expandTo(index + 1);
  patternNodes[index].multiplicity = multiplicity;
  patternNodes[index].selectedEdge = 0;
  return index;
}

void
ACU_Subproblem::addEdge(int patternNode, int target, LocalBinding* binding, Subproblem* subproblem)
{
  patternNodes[patternNode].edges.append({target, binding, subproblem});
}

// Hands edge 0 to the caller, who then owns its binding and subproblem, because the destructor
// deletes only those of nodes still in the list. The node must have an edge.
void
ACU_Subproblem::removeLastPatternNode(int& target, LocalBinding*& binding, Subproblem*& subproblem)
{
  int last = patternNodes.length() - 1;
  const Edge& e = patternNodes[last].edges[0];
  target = e.target;
  binding = e.binding;
  subproblem = e.subproblem;
  patternNodes.contractTo(last);
}

// A lowerBound of 0 lets the variable take no copies, which binds it to the identity.
void
ACU_Subproblem::addTopVariable(int variableIndex, int multiplicity, int lowerBound, int upperBound, const Sort* sort)
{
  topVariables.append({variableIndex, multiplicity, lowerBound, upperBound, sort});
}

DagNode*
ACU_Subproblem::identityDag() const
{
  return subject->symbol()->getIdentityDag();
}

bool
ACU_Subproblem::solve(bool findFirst, RewritingContext& solution)
{
  // The current edge choice may allow further ways to share out the copies, so these are used up
  // before any pattern node moves.
  if (!findFirst && solveVariables(false, solution))
    return true;
  int nrNodes = patternNodes.length();
  bool firstRound = findFirst;
  for (;;)
    {
      if (nrNodes > 0)
        {
          // Resuming starts at the last node. A node that fails has given back its copies and
          // bindings, so the one before it is asked for its next alternative. Once that one
          // succeeds, the nodes after it start afresh from their first edge.
          int i = findFirst ? 0 : nrNodes - 1;
          bool first = findFirst;
          for (;;)
            {
              if (solvePatternNode(patternNodes[i], first, solution))
                {
                  first = true;
                  if (++i == nrNodes)
                    break;
                }
              else
                {
                  first = false;
                  if (--i < 0)
                    return false;
                }
            }
        }
      else if (!firstRound)
        return false;
      // If the variables fail for this edge choice, the next round resumes the pattern nodes
      // instead of restarting them. Without pattern nodes there is just one choice, so a second
      // round ends the search.
      findFirst = false;
      firstRound = false;
      if (solveVariables(true, solution))
        return true;
    }
}

bool
ACU_Subproblem::solvePatternNode(PatternNode& node, bool findFirst, RewritingContext& solution)
{
  int nrEdges = node.edges.length();
  int e = findFirst ? 0 : node.selectedEdge;
  // The selected edge of a resumed node still holds its copies and bindings, so its subproblem is
  // asked for another solution before anything is released.
  bool resumed = !findFirst;
  for (; e < nrEdges; ++e)
    {
      Edge& edge = node.edges[e];
      if (resumed)
        {
          resumed = false;
          if (edge.subproblem != nullptr && edge.subproblem->solve(false, solution))
            return true;
        }
      else
        {
          // With multiplicity 2, an edge to an argument with 3 copies left is possible and leaves
          // 1, while one with 1 copy left is skipped. Nothing has been taken yet at either skip,
          // so there is nothing to undo.
          if (remaining[edge.target] < node.multiplicity)
            continue;
          if (edge.binding != nullptr && !edge.binding->assertBindings(solution))
            continue;
          remaining[edge.target] -= node.multiplicity;
          if (edge.subproblem == nullptr || edge.subproblem->solve(true, solution))
            {
              node.selectedEdge = e;
              return true;
            }
        }
      // Reached when the edge's subproblem has no further solution, or when a resumed edge has no
      // subproblem. Both effects of the edge are undone before the next is tried.
      remaining[edge.target] += node.multiplicity;
      if (edge.binding != nullptr)
        edge.binding->retractBindings(solution);
    }
  return false;
}

// Clears just the variables bound by this stage, not those that already had a value. A leftover
// binding would be taken as fixed when the next system is built.
void
ACU_Subproblem::unbindSystemVariables(RewritingContext& solution)
{
  for (int i : systemVariables)
    solution.bind(topVariables[i].variableIndex, nullptr);
}

void
ACU_Subproblem::markReducedIfBuilt(DagNode* value) const
{
  // A value assembled here has the subject's own top symbol, which a bare argument of the
  // flattened subject does not. Such a part of a reduced subject is marked reduced too, provided
  // its sort is known.
  if (value->symbol() == subject->symbol() && subject->isReduced() && value->getSortIndex() != Sort::SORT_UNKNOWN)
    value->setReduced();
}

// A rejected candidate binding leaves garbage behind, so a collection that
// falls due runs before the next solution is made: after a failed sort
// check, and when the solution in hand was rejected by what came after
// this subproblem (a caller asking for the next one).
bool
ACU_Subproblem::solveVariables(bool findFirst, RewritingContext& solution)
{
  if (findFirst && !buildMultiplicitySystem(solution))
    return false;
  // No system after a successful build means the only solution is already in place, so a request
  // for another one just removes it.
  if (system == nullptr)
    {
      if (findFirst)
        return true;
      unbindSystemVariables(solution);
      return false;
    }
  if (!findFirst)
    {
      unbindSystemVariables(solution);
      if (DagMemory::needToCollect())
        DagMemory::collectGarbage();
    }
  int nrRows = systemVariables.length();
  while (system->solve())
    {
      bool accepted = true;
      for (int i = 0; i < nrRows; ++i)
        {
          // Row i of the system belongs to systemVariables[i]. Rows before a failed sort check are
          // already bound, which is why a rejected candidate unbinds them all.
          const TopVariable& v = topVariables[systemVariables[i]];
          DagNode* value = buildVariableBinding(i);
          if (value == nullptr)
            value = identityDag();
          else
            {
              if (!value->checkSortApplyingMemberships(v.sort, solution))
                {
                  accepted = false;
                  break;
                }
              if (value->getSortIndex() != Sort::SORT_UNKNOWN)
                markReducedIfBuilt(value);
            }
          solution.bind(v.variableIndex, value);
        }
      if (accepted)
        {
          if (extensionInfo != nullptr)
            fillExtensionFromSystem();
          return true;
        }
      unbindSystemVariables(solution);
      if (DagMemory::needToCollect())
        DagMemory::collectGarbage();
    }
  // Dropping the exhausted system makes a later request for another solution fail at once.
  delete system;
  system = nullptr;
  unbindSystemVariables(solution);
  return false;
}

// False means the copies left cannot be shared out. True with a system leaves the solutions to be
// enumerated by solveVariables; true without one means the single solution is already bound.
bool
ACU_Subproblem::buildMultiplicitySystem(RewritingContext& solution)
{
  delete system;
  system = nullptr;
  systemVariables.contractTo(0);
  systemColumns.contractTo(0);
  int nrVariables = topVariables.length();
  if (nrVariables == 0)
    return finishWithoutVariables(remaining);
  // A lone unbound variable of multiplicity 1 with no extension must take everything left, so no
  // system is needed.
  if (nrVariables == 1 && extensionInfo == nullptr && topVariables[0].multiplicity == 1 &&
      solution.value(topVariables[0].variableIndex) == nullptr)
    {
      systemVariables.append(0);
      return bindSingleSystemVariable(remaining, solution);
    }
  int nrArguments = subject->length();
  system = new DiophantineSystem(nrVariables + 1, nrArguments);
  // Bound variables are subtracted from a copy, since `remaining` must stay as the pattern nodes
  // left it for backtracking.
  systemRemaining = remaining;
  for (int i = 0; i < nrVariables; ++i)
    {
      const TopVariable& v = topVariables[i];
      if (DagNode* value = solution.value(v.variableIndex))
        {
          if (!subject->subtractArgumentMultiplicities(value, v.multiplicity, systemRemaining))
            {
              delete system;
              system = nullptr;
              return false;
            }
        }
      else
        {
          systemVariables.append(i);
          system->insertRow(v.multiplicity, v.lowerBound, v.upperBound);
        }
    }
  int nrSystemVariables = systemVariables.length();
  // Taking out the bound variables may have left one of the simple cases after all.
  if (nrSystemVariables == 0 ||
      (nrSystemVariables == 1 && topVariables[systemVariables[0]].multiplicity == 1 && extensionInfo == nullptr))
    {
      delete system;
      system = nullptr;
      return nrSystemVariables == 0 ? finishWithoutVariables(systemRemaining)
                                    : bindSingleSystemVariable(systemRemaining, solution);
    }
  // Used-up arguments get no column, so column c stands for subject argument systemColumns[c]. For
  // example, copies {0, 2, 1} give systemColumns {1, 2}.
  for (int j = 0; j < nrArguments; ++j)
    {
      if (systemRemaining[j] > 0)
        {
          systemColumns.append(j);
          system->insertColumn(systemRemaining[j]);
        }
    }
  if (!systemColumns.empty())
    {
      // The extension's row must come last: fillExtensionFromSystem finds it at the index just
      // after the variables' rows.
      if (extensionInfo != nullptr)
        system->insertRow(1, 0, extensionInfo->getUpperBound());
      return true;
    }
  // Nothing left to share out: every variable takes the identity.
  delete system;
  system = nullptr;
  // All lower bounds are checked before the first binding, so a failure leaves no variable bound.
  for (int i : systemVariables)
    {
      if (topVariables[i].lowerBound > 0)
        return false;
    }
  if (extensionInfo != nullptr)
    extensionInfo->setWholeMatched(true);
  for (int i : systemVariables)
    solution.bind(topVariables[i].variableIndex, identityDag());
  return true;
}

// Answers null for no copies and the argument itself for a single copy. A row {2, 0, 1} gives a
// node of two pairs, and {2, 0, 0} a node of one pair with multiplicity 2. Columns follow the
// subject's argument order, so the pairs are already sorted and the node can be made as
// normalized.
DagNode*
ACU_Subproblem::buildVariableBinding(int row) const
{
  int nrColumns = systemColumns.length();
  int total = 0;
  int nrPositive = 0;
  int last = -1;
  for (int c = 0; c < nrColumns; ++c)
    {
      int x = system->solution(row, c);
      if (x > 0)
        {
          total += x;
          ++nrPositive;
          last = c;
        }
    }
  if (total == 0)
    return nullptr;
  if (total == 1)
    return subject->getArgument(systemColumns[last]);
  ACU_DagNode* d = new ACU_DagNode(subject->symbol(), nrPositive, ACU_BaseDagNode::NORMALIZED);
  ACU_Pair* q = d->pairs();
  int j = 0;
  for (int c = 0; c < nrColumns; ++c)
    {
      int x = system->solution(row, c);
      if (x > 0)
        q[j++] = {subject->getArgument(systemColumns[c]), x};
    }
  return d;
}

void
ACU_Subproblem::fillExtensionFromSystem()
{
  int row = systemVariables.length();
  int nrColumns = systemColumns.length();
  extensionInfo->setWholeMatched(true);
  for (int c = 0; c < nrColumns; ++c)
    {
      int x = system->solution(row, c);
      if (x > 0)
        {
          // The flag also marks the first leftover found, so the old multiplicities are cleared
          // once, and not at all when the extension takes nothing.
          if (extensionInfo->isWholeMatched())
            {
              extensionInfo->setWholeMatched(false);
              extensionInfo->clearUnmatchedMultiplicities(subject->length());
            }
          extensionInfo->setUnmatchedMultiplicity(systemColumns[c], x);
        }
    }
}

bool
ACU_Subproblem::finishWithoutVariables(const Vector<int>& multiplicities)
{
  int n = multiplicities.length();
  // Without an extension every copy must have been used.
  if (extensionInfo == nullptr)
    {
      for (int i = 0; i < n; ++i)
        {
          if (multiplicities[i] > 0)
            return false;
        }
      return true;
    }
  extensionInfo->clearUnmatchedMultiplicities(n);
  int total = 0;
  for (int i = 0; i < n; ++i)
    {
      if (multiplicities[i] > 0)
        {
          extensionInfo->setUnmatchedMultiplicity(i, multiplicities[i]);
          total += multiplicities[i];
        }
    }
  // Copies {0, 2, 1} leave 3 for the extension and fail if its upper bound is 2. The
  // multiplicities are already written by then, so they count only when the answer is true.
  if (total > extensionInfo->getUpperBound())
    return false;
  extensionInfo->setWholeMatched(total == 0);
  return true;
}

// nrPositive sizes the pair array, so it must equal the number of positive entries.
DagNode*
ACU_Subproblem::makeNode(const Vector<int>& multiplicities, int nrPositive) const
{
  ACU_DagNode* d = new ACU_DagNode(subject->symbol(), nrPositive, ACU_BaseDagNode::NORMALIZED);
  ACU_Pair* q = d->pairs();
  int j = 0;
  int n = multiplicities.length();
  for (int i = 0; i < n; ++i)
    {
      if (multiplicities[i] > 0)
        q[j++] = {subject->getArgument(i), multiplicities[i]};
    }
  return d;
}

bool
ACU_Subproblem::bindSingleSystemVariable(const Vector<int>& multiplicities, RewritingContext& solution)
{
  const TopVariable& v = topVariables[systemVariables[0]];
  int n = multiplicities.length();
  int nrPositive = 0;
  int last = -1;
  for (int i = 0; i < n; ++i)
    {
      if (multiplicities[i] > 0)
        {
          ++nrPositive;
          last = i;
        }
    }
  DagNode* value;
  if (nrPositive == 0)
    {
      if (v.lowerBound > 0)
        return false;
      value = identityDag();
    }
  else if (nrPositive == 1 && multiplicities[last] == 1)
    {
      // One copy of one argument is bound as it stands, with a plain sort comparison. Anything
      // larger needs a new node, whose sort has to be worked out first.
      value = subject->getArgument(last);
      if (!value->leq(v.sort))
        return false;
    }
  else
    {
      value = makeNode(multiplicities, nrPositive);
      if (!value->checkSortApplyingMemberships(v.sort, solution))
        return false;
      markReducedIfBuilt(value);
    }
  solution.bind(v.variableIndex, value);
  return true;
}
