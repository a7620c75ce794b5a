// Associative-commutative matching on tree-form subjects, without
// converting them: the pattern's parts are taken out of remainingTree by
// path-copying deletions (the subject's own tree never changes) and the
// remaining variables are bound to new dags that share the tree. Every
// step is logarithmic in the number of distinct arguments except the
// in-order walks, which stop at the first node that suits. Undecided sends
// match on to the array form.
#include "theories/acu/ACU_ExtensionInfo.hh"
#include "theories/acu/ACU_LazySubproblem.hh"
#include "theories/acu/ACU_LhsAutomaton.hh"
#include "theories/acu/ACU_Symbol.hh"
#include "theories/acu/ACU_TreeDagNode.hh"

// The path must have been found in the current remainingTree, because every deletion gives it a
// new root. sizeDelta is the change in distinct arguments, so adding it keeps size in step with
// the root when an argument's last copy goes.
void
ACU_LhsAutomaton::deleteFromRemainingTree(ACU_TreePath& path, int m)
{
  int sizeDelta;
  remainingTree.root = ACU_ArgumentTree::treeDeleteMultiplicity(path, m, sizeDelta);
  remainingTree.size += sizeDelta;
}

// Needs a non-empty remainder, since the root is read at once. One argument with one copy is
// returned bare, because a tree-form node must hold at least two: {a:1} gives a, while {a:2} gives
// a node over both copies.
DagNode*
ACU_LhsAutomaton::remainingTreeAsDag()
{
  ACU_TreeNode* root = remainingTree.root;
  if (remainingTree.size == 1 && root->getMultiplicity() == 1)
    return root->getDag();
  return new ACU_TreeDagNode(topSymbol, remainingTree);
}

// Gives what a variable of multiplicity m must be bound to in order to use up the whole remainder,
// or null when some multiplicity is not a multiple of m. With m = 2, {a:4, b:2} becomes {a:2,
// b:1}, and {a:4, b:3} gives null. The in-order walk delivers the arguments sorted, as NORMALIZED
// requires. remainingTree itself is left alone.
DagNode*
ACU_LhsAutomaton::treeToDividedArray(int m)
{
  ACU_DagNode* d = new ACU_DagNode(topSymbol, remainingTree.size, ACU_BaseDagNode::NORMALIZED);
  ACU_Pair* q = d->pairs();
  int j = 0;
  for (ACU_TreeCursor c(remainingTree.root); c.valid(); c.next())
    {
      int k = c.getMultiplicity();
      if (k % m != 0)
        return nullptr;
      q[j++] = {c.getDag(), k / m};
    }
  return d;
}

// Takes out the parts that are already determined first (bound variables, ground aliens,
// grounded-out aliens), then picks a way to share out the rest. FAILURE means that no match
// exists; UNDECIDED means only that this method could not tell.
int
ACU_LhsAutomaton::matchTreeSubject(ACU_TreeDagNode* subject,
                                   Substitution& solution,
                                   Subproblem*& returnedSubproblem,
                                   ACU_ExtensionInfo* extensionInfo)
{
  remainingTree = subject->getTree();
  // The root's maxMult covers the whole tree, so this rejects a subject without a search: if 3
  // copies are required, {a:2, b:1} fails here.
  if (remainingTree.root->getMaxMult() < maxRequiredMultiplicity)
    return FAILURE;
  treeUnboundCount = 0;
  treeMatchedSize = 0;
  for (const TopVariable& v : topVariables)
    {
      DagNode* value = solution.value(v.variableIndex);
      if (value == nullptr)
        {
          ++treeUnboundCount;
          continue;
        }
      // A value under the same top symbol stands for several arguments at once, so no single path
      // in the tree can remove it.
      if (value->symbol() == topSymbol)
        return UNDECIDED;
      // The tree holds no identity element, so searching for one would wrongly fail; the variable
      // simply uses up nothing.
      if (topSymbol->isIdentity(value))
        continue;
      ACU_TreePath path;
      // Earlier deletions may have emptied the tree, so that is tested before the root is
      // searched. Finding the argument is not enough: a variable occurring twice needs two copies
      // of its value.
      if (remainingTree.empty() || !ACU_ArgumentTree::findDagPath(remainingTree.root, value, path) ||
          path.top()->getMultiplicity() < v.multiplicity)
        return FAILURE;
      deleteFromRemainingTree(path, v.multiplicity);
      treeMatchedSize += v.multiplicity;
    }
  for (const GroundAlien& a : groundAliens)
    {
      ACU_TreePath path;
      if (remainingTree.empty() || !ACU_ArgumentTree::findTermPath(remainingTree.root, a.term, path) ||
          path.top()->getMultiplicity() < a.multiplicity)
        return FAILURE;
      deleteFromRemainingTree(path, a.multiplicity);
      treeMatchedSize += a.multiplicity;
    }
  if (!eliminateGroundedOutAliens(solution))
    return FAILURE;
  // With no extension and no alien left to place, the one free variable must take everything that
  // remains. There is no choice to make, so the answer is definite either way.
  if (extensionInfo == nullptr && treeUnboundCount == 1 && nonGroundAliens.empty())
    {
      for (const TopVariable& v : topVariables)
        {
          if (solution.value(v.variableIndex) == nullptr)
            return bindLoneTreeVariable(subject, v, solution, returnedSubproblem) ? SUCCESS : FAILURE;
        }
    }
  // This strategy leaves the choice of argument for the alien to a subproblem, with one free
  // variable to absorb what the alien leaves. A remainder that is empty or a single copy has
  // nothing to share out between the two and goes to the array form.
  if (strategyCode == FULL)
    {
      if (treeUnboundCount != 1 || remainingTree.empty() ||
          (remainingTree.size == 1 && remainingTree.root->getMultiplicity() == 1))
        return UNDECIDED;
      for (const TopVariable& v : topVariables)
        {
          if (solution.value(v.variableIndex) == nullptr)
            {
              const NonGroundAlien& a = nonGroundAliens[0];
              returnedSubproblem = new ACU_LazySubproblem(subject, remainingTree, solution, a.automaton, a.term,
                                                          v.variableIndex, v.sort);
              return SUCCESS;
            }
        }
    }
  return matchTreeGreedily(subject, solution, extensionInfo);
}

// Removes one matching argument for each alien and fails if there is none. The match writes
// straight into solution, without the scratch copies that matchTreeGreedily keeps, and a
// subproblem it returns is discarded.
bool
ACU_LhsAutomaton::eliminateGroundedOutAliens(Substitution& solution)
{
  for (const NonGroundAlien& a : groundedOutAliens)
    {
      ACU_TreePath path;
      if (remainingTree.empty() || !ACU_ArgumentTree::findCandidatePath(remainingTree.root, a.term, solution, path))
        return false;
      ACU_TreeSearchCursor c(path);
      for (bool first = true;; first = false)
        {
          if (!c.valid())
            return false;
          DagNode* d = c.node()->getDag();
          // Arguments come in ascending order, so once the term is known to be less than d, no
          // later argument can match. The first candidate is exempt because findCandidatePath has
          // just chosen it.
          if (!first && termKnownLess(a.term, d, solution))
            return false;
          Subproblem* subproblem = nullptr;
          bool matched = a.automaton->match(d, solution, subproblem, nullptr);
          delete subproblem;
          if (matched)
            break;
          c.next();
        }
      // The multiplicity is tested after the match, so a matching argument with too few copies
      // ends the attempt and the walk does not go on to another.
      if (c.node()->getMultiplicity() < a.multiplicity)
        return false;
      ACU_TreePath p(c.getPath());
      deleteFromRemainingTree(p, a.multiplicity);
      treeMatchedSize += a.multiplicity;
    }
  return true;
}

// Gives each alien the first argument that fits and never goes back on that choice, so a dead end
// usually proves nothing. The caller's solution is written only on success.
int
ACU_LhsAutomaton::matchTreeGreedily(ACU_TreeDagNode* subject, Substitution& solution, ACU_ExtensionInfo* extensionInfo)
{
  // localSolution holds the bindings agreed so far and scratchSolution is the one each match
  // writes to. A failed match may leave bindings behind, so the scratch copy is reset from the
  // local one before the next argument is tried.
  localSolution.copyFrom(solution);
  scratchSolution.copyFrom(solution);
  int nrAliens = nonGroundAliens.length();
  for (int k = 0; k < nrAliens; ++k)
    {
      const NonGroundAlien& a = nonGroundAliens[k];
      // For the first independentAlienCount aliens a missing partner is final. For later ones an
      // earlier greedy choice may be to blame, so the question stays open.
      int noMatch = k < independentAlienCount ? FAILURE : UNDECIDED;
      ACU_TreePath path;
      if (remainingTree.empty() || !ACU_ArgumentTree::findCandidatePath(remainingTree.root, a.term, solution, path))
        return noMatch;
      ACU_TreeSearchCursor c(path);
      for (bool first = true;; first = false)
        {
          if (!c.valid())
            return noMatch;
          ACU_TreeNode* n = c.node();
          DagNode* d = n->getDag();
          if (!first && termKnownLess(a.term, d, solution))
            return noMatch;
          if (n->getMultiplicity() >= a.multiplicity)
            {
              Subproblem* subproblem = nullptr;
              if (a.automaton->match(d, scratchSolution, subproblem, nullptr))
                {
                  // A subproblem means the match still depends on a later choice, which a greedy
                  // pass cannot commit to.
                  if (subproblem != nullptr)
                    {
                      delete subproblem;
                      return UNDECIDED;
                    }
                  break;
                }
              delete subproblem;
              scratchSolution.copyFrom(localSolution);
            }
          c.next();
        }
      localSolution.copyFrom(scratchSolution);
      ACU_TreePath p(c.getPath());
      deleteFromRemainingTree(p, a.multiplicity);
      treeMatchedSize += a.multiplicity;
    }
  if (!bindTreeVariables(subject, localSolution, extensionInfo))
    return UNDECIDED;
  solution.copyFrom(localSolution);
  return SUCCESS;
}

// Shares the remainder among the unbound variables in order: each but the last gets at most one
// argument, and the last takes as much as it can. The count is lowered before each binding, so
// zero marks the last variable.
bool
ACU_LhsAutomaton::bindTreeVariables(ACU_TreeDagNode* subject, Substitution& solution, ACU_ExtensionInfo* extensionInfo)
{
  for (const TopVariable& v : topVariables)
    {
      if (solution.value(v.variableIndex) != nullptr)
        continue;
      --treeUnboundCount;
      if (!remainingTree.empty())
        {
          if (treeUnboundCount == 0)
            {
              if (!tryToBindLastVariable(subject, v, solution))
                return false;
              break;
            }
          if (!tryToBindVariable(v, solution))
            return false;
        }
      else
        {
          if (!v.canBeIdentity)
            return false;
          solution.bind(v.variableIndex, identityDag());
          if (treeUnboundCount == 0)
            break;
        }
    }
  if (!remainingTree.empty())
    {
      // Leftover arguments are acceptable only as an extension, and the matched part must itself
      // hold at least two arguments. For a subject {a, b, c}, matching a and b leaves c as the
      // unmatched part; matching a alone is refused.
      if (extensionInfo == nullptr || treeMatchedSize < 2)
        return false;
      extensionInfo->setFilledByMatch(true);
      extensionInfo->setWholeMatched(false);
      extensionInfo->setUnmatched(remainingTreeAsDag());
      return true;
    }
  if (extensionInfo != nullptr)
    {
      extensionInfo->setFilledByMatch(true);
      extensionInfo->setWholeMatched(true);
    }
  return true;
}

// For multiplicity 1 the walk goes on until an argument has a suitable sort. For a higher one, a
// single argument with enough copies is tried, and if its sort does not fit no other is looked
// for. Failing both, the variable falls back on the identity if it may.
bool
ACU_LhsAutomaton::tryToBindVariable(const TopVariable& v, Substitution& solution)
{
  int m = v.multiplicity;
  if (m == 1)
    {
      for (ACU_TreeSearchCursor c(remainingTree.root); c.valid(); c.next())
        {
          DagNode* d = c.node()->getDag();
          if (d->leq(v.sort))
            {
              solution.bind(v.variableIndex, d);
              ACU_TreePath p(c.getPath());
              deleteFromRemainingTree(p, 1);
              ++treeMatchedSize;
              return true;
            }
        }
    }
  else
    {
      ACU_TreePath path;
      if (ACU_ArgumentTree::findMultiplicityPath(remainingTree.root, m, path) && path.top()->getDag()->leq(v.sort))
        {
          solution.bind(v.variableIndex, path.top()->getDag());
          deleteFromRemainingTree(path, m);
          treeMatchedSize += m;
          return true;
        }
    }
  if (!v.canBeIdentity)
    return false;
  solution.bind(v.variableIndex, identityDag());
  return true;
}

bool
ACU_LhsAutomaton::tryToBindLastVariable(ACU_TreeDagNode* subject, const TopVariable& v, Substitution& solution)
{
  // Binding the identity leaves the whole remainder to the extension, so it needs an extension and
  // at least two arguments matched already.
  auto identityFallback = [&]() {
    if (!extensionAllowed || treeMatchedSize <= 1 || !v.canBeIdentity)
      return false;
    solution.bind(v.variableIndex, identityDag());
    return true;
  };
  // Clearing remainingTree tells bindTreeVariables that the whole subject was matched.
  auto takeEverything = [&](DagNode* value) {
    solution.bind(v.variableIndex, value);
    remainingTree = ACU_ArgumentTree();
    return true;
  };
  ACU_TreeNode* root = remainingTree.root;
  bool singleArgument = remainingTree.size == 1 && root->getMultiplicity() == 1;
  // A sort computed here is final only if the subject is reduced and no sort constraint could
  // lower it; then the new dag can be marked reduced too.
  bool setSorts = subject->isReduced() && topSymbol->sortConstraintFree();
  int m = v.multiplicity;
  if (m == 1)
    {
      if (singleArgument)
        return root->getDag()->leq(v.sort) ? takeEverything(root->getDag()) : identityFallback();
      int sortIndex = topSymbol->treeSort(root);
      if (leq(sortIndex, v.sort))
        {
          ACU_TreeDagNode* t = new ACU_TreeDagNode(topSymbol, remainingTree);
          if (setSorts)
            {
              t->setSortIndex(sortIndex);
              t->setReduced();
            }
          return takeEverything(t);
        }
      // The whole remainder has too large a sort, so one argument is taken and the rest left to
      // the extension. One match made earlier plus this one reaches the minimum of two.
      if (extensionAllowed && treeMatchedSize > 0)
        {
          for (ACU_TreeSearchCursor c(root); c.valid(); c.next())
            {
              DagNode* d = c.node()->getDag();
              if (d->leq(v.sort))
                {
                  solution.bind(v.variableIndex, d);
                  ACU_TreePath p(c.getPath());
                  deleteFromRemainingTree(p, 1);
                  ++treeMatchedSize;
                  return true;
                }
            }
        }
      return identityFallback();
    }
  if (extensionAllowed)
    {
      if (DagNode* b = greedyExtensionBinding(m, v.sort, remainingTree))
        {
          solution.bind(v.variableIndex, b);
          // At least m copies were taken, and m is 2 or more here. The exact total no longer
          // matters, because the caller only tests whether it is below 2.
          treeMatchedSize = 2;
          return true;
        }
      return identityFallback();
    }
  // Dividing would leave one argument with one copy, which is not a valid node, so the argument is
  // bound bare: {a:3} with m = 3 gives a.
  if (remainingTree.size == 1 && root->getMultiplicity() == m)
    return root->getDag()->leq(v.sort) && takeEverything(root->getDag());
  DagNode* b = treeToDividedArray(m);
  if (b == nullptr)
    return false;
  int sortIndex = static_cast<ACU_DagNode*>(b)->computeArraySort();
  if (!leq(sortIndex, v.sort))
    return false;
  if (setSorts)
    {
      b->setSortIndex(sortIndex);
      b->setReduced();
    }
  return takeEverything(b);
}

// Collects as many whole groups of m equal arguments as the sort permits and removes them from
// tree. With m = 2 and {a:5, b:2, c:1}, it can bind {a:2, b:1} and leave {a:1, c:1}. Both null
// returns come before any deletion, so the tree is then unchanged.
DagNode*
ACU_LhsAutomaton::greedyExtensionBinding(int m, const Sort* sort, ACU_ArgumentTree& tree)
{
  ACU_TreePath path;
  if (!ACU_ArgumentTree::findMultiplicityPath(tree.root, m, path))
    return nullptr;
  ACU_TreeNode* n = path.top();
  DagNode* d = n->getDag();
  if (!d->leq(sort))
    return nullptr;
  int e = n->getMultiplicity() / m;
  int running = topSymbol->copiesSort(d->getSortIndex(), e);
  int sizeDelta;
  // One copy fits the sort but e copies together do not, so a single copy is bound and just m are
  // removed.
  if (e >= 2 && !leq(running, sort))
    {
      tree.root = ACU_ArgumentTree::treeDeleteMultiplicity(path, m, sizeDelta);
      tree.size += sizeDelta;
      return d;
    }
  pairBuffer.contractTo(0);
  for (;;)
    {
      pairBuffer.append({d, e});
      // What is left of this argument is fewer than m copies, so the next search cannot find it
      // again and the loop ends.
      tree.root = ACU_ArgumentTree::treeDeleteMultiplicity(path, m * e, sizeDelta);
      tree.size += sizeDelta;
      if (tree.empty())
        break;
      path.clear();
      if (!ACU_ArgumentTree::findMultiplicityPath(tree.root, m, path))
        break;
      n = path.top();
      d = n->getDag();
      e = n->getMultiplicity() / m;
      int next = topSymbol->combineSorts(running, topSymbol->copiesSort(d->getSortIndex(), e));
      if (!leq(next, sort))
        break;
      running = next;
    }
  if (pairBuffer.length() == 1 && pairBuffer[0].multiplicity == 1)
    return pairBuffer[0].dag;
  int nrPairs = pairBuffer.length();
  ACU_DagNode* b = new ACU_DagNode(topSymbol, nrPairs, ACU_BaseDagNode::NORMALIZED);
  for (int i = 0; i < nrPairs; ++i)
    b->pairs()[i] = pairBuffer[i];
  return b;
}

// Binds the variable to the whole remainder or fails; nothing may be left over. An empty remainder
// requires the identity.
bool
ACU_LhsAutomaton::bindLoneTreeVariable(ACU_TreeDagNode* subject,
                                       const TopVariable& v,
                                       Substitution& solution,
                                       Subproblem*& returnedSubproblem)
{
  if (remainingTree.empty())
    {
      if (!v.canBeIdentity)
        return false;
      solution.bind(v.variableIndex, identityDag());
      return true;
    }
  ACU_TreeNode* root = remainingTree.root;
  if (remainingTree.size == 1 && root->getMultiplicity() == v.multiplicity)
    {
      DagNode* d = root->getDag();
      if (!d->leq(v.sort))
        return false;
      solution.bind(v.variableIndex, d);
      return true;
    }
  DagNode* b;
  if (v.multiplicity == 1)
    b = new ACU_TreeDagNode(topSymbol, remainingTree);
  else
    {
      b = treeToDividedArray(v.multiplicity);
      if (b == nullptr)
        return false;
    }
  // The sort test may be put off into returnedSubproblem. A dag whose sort is still unknown
  // afterwards is not marked reduced below.
  if (!b->checkSortOrDefer(v.sort, returnedSubproblem))
    return false;
  solution.bind(v.variableIndex, b);
  if (subject->isReduced() && b->getSortIndex() != Sort::SORT_UNKNOWN)
    b->setReduced();
  return true;
}
