// DagNode: default theory behaviour and the theory-independent matching,
// sort-checking and unification steps.
#include "core/DagNode.hh"

#include <cstddef>
#include <ostream>

#include "core/sorts/ConnectedComponent.hh"
#include "core/statements/Equation.hh"
#include "core/ExtensionInfo.hh"
#include "core/LhsAutomaton.hh"
#include "core/Module.hh"
#include "core/RewritingContext.hh"
#include "core/sorts/SortBdds.hh"
#include "core/subproblems/SortCheckSubproblem.hh"
#include "core/subproblems/Subproblem.hh"
#include "core/Substitution.hh"
#include "core/unification/UnificationContext.hh"
#include "core/variable/VariableDagNode.hh"
#include "foundation/Diagnostics.hh"

// Supplies the default behaviour of dag nodes and the steps of matching, sort checking and
// unification that are the same for every theory. Shared steps do the common cases themselves and
// hand the rest to theory hooks or to the top symbol: matchVariable() passes extension matching
// on, and computeSolvedForm() picks the side whose computeTheorySolvedForm() runs. The sort index
// and the ground, reduced and unrewritable flags are state kept on the node, so later calls can
// skip work. A sort index that memberships might still lower is reset to unknown after a check.
Sort*
DagNode::getSort() const
{
  // The collector finds the flag byte of a cell at a fixed offset.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  static_assert(offsetof(DagNode, flags) == DagMemory::FLAGS_OFFSET);
#pragma GCC diagnostic pop
  return sortIndex == Sort::SORT_UNKNOWN ? nullptr : topSymbol->rangeComponent()->getSort(sortIndex);
}

// Works bottom up, so the arguments have their sorts before computeBaseSort() runs on this node.
// This default can only handle ground terms: a NOT_GROUND argument draws a warning and becomes
// UNIFICATION_UNSUPPORTED, which callers further up pass on without warning again.
int
DagNode::computeGroundSubtermSorts()
{
  RawDagArgumentIterator* a = arguments();
  if (a != nullptr)
    {
      for (; a->valid(); a->next())
        {
          DagNode* d = a->argument();
          int r = d->computeGroundSubtermSorts();
          if (r == UNIFICATION_UNSUPPORTED)
            {
              delete a;
              return UNIFICATION_UNSUPPORTED;
            }
          if (r == NOT_GROUND)
            {
              delete a;
              IssueWarning("Term " << quoted(static_cast<const DagNode*>(this))
                                   << " is non-ground and unification for its top symbol is not currently supported.");
              return UNIFICATION_UNSUPPORTED;
            }
        }
      delete a;
    }
  topSymbol->computeBaseSort(this);
  setGround();
  return GROUND_SORTS_DONE;
}

// The default solves only a ground node against a variable; anything else fails.
bool
DagNode::computeTheorySolvedForm(DagNode* other, UnificationContext& solution, PendingUnificationStack& pending)
{
  if (!isGround())
    return false;
  VariableDagNode* v = dynamic_cast<VariableDagNode*>(other);
  if (v == nullptr)
    return false;
  // The variable may already be bound to another variable, so the chain is followed and the last
  // one is bound or compared. If X is bound to Y and Y is free, Y receives this node.
  VariableDagNode* last = v->followBindingChain(solution);
  DagNode* binding = solution.value(last->getIndex());
  if (binding == nullptr)
    {
      solution.bindVariable(last, this);
      return true;
    }
  if (binding->isGround())
    return equal(binding);
  // A non-ground binding may still hold variables to solve for, so its theory takes the lead, with
  // this ground node as the other side.
  return binding->computeTheorySolvedForm(this, solution, pending);
}

void
DagNode::insertVariables(NatSet& /* occurs */)
{
}

DagNode*
DagNode::instantiate(const Substitution& /* substitution */)
{
  return nullptr;
}

DagNode*
DagNode::instantiateWithEagerCopies(const Substitution& /* substitution */, const Vector<DagNode*>& /* eagerCopies */)
{
  return nullptr;
}

// Returns whether the node is ground. It flags its ground arguments but not itself, which is left
// to the caller, as the recursive step shows. A non-ground argument does not end the loop, because
// the variables in the later arguments need indices too.
bool
DagNode::indexVariables(NarrowingVariableInfo& indices, int baseIndex)
{
  bool ground = true;
  RawDagArgumentIterator* a = arguments();
  if (a == nullptr)
    return true;
  for (; a->valid(); a->next())
    {
      DagNode* d = a->argument();
      if (d->isGround())
        continue;
      if (d->indexVariables(indices, baseIndex))
        d->setGround();
      else
        ground = false;
    }
  delete a;
  return ground;
}

DagNode*
DagNode::instantiateWithReplacement(const Substitution& /* substitution */,
                                    const Vector<DagNode*>* /* eagerCopies */,
                                    int /* argIndex */,
                                    DagNode* /* replacement */)
{
  return nullptr;
}

// matchVariable() comes here only when extension information is given; a theory that does not
// override this refuses such matches.
bool
DagNode::matchVariableWithExtension(int /* index */,
                                    const Sort* /* sort */,
                                    Substitution& /* solution */,
                                    Subproblem*& /* returnedSubproblem */,
                                    ExtensionInfo* /* extensionInfo */)
{
  return false;
}

void
DagNode::partialReplace(DagNode* /* replacement */, ExtensionInfo* /* extensionInfo */)
{
}

DagNode*
DagNode::partialConstruct(DagNode* /* replacement */, ExtensionInfo* /* extensionInfo */)
{
  return nullptr;
}

// Null means matching without extension; reducibleByVariantEquation() passes it straight to the
// automata.
ExtensionInfo*
DagNode::makeExtensionInfo()
{
  return nullptr;
}

DagNode*
DagNode::makeReducibleCopy()
{
  if (isReduced())
    return this;
  // The copy is kept in a local first, since the two calls after it undo the forwarding pointers
  // that lead to it.
  DagNode* copy = forwardedCopy();
  restoreFromCopy();
  clearCopyPointers();
  return copy;
}

// A base sort computed here is not final while membership axioms may lower
// it, so it is forgotten again.
bool
DagNode::checkSortOrDefer(const Sort* boundSort, Subproblem*& returnedSubproblem)
{
  // There are three outcomes: false when the sort cannot fit, true with a null subproblem when it
  // fits, and true with a subproblem when only membership axioms could make it fit. In the last
  // case the caller has to solve the subproblem before relying on the match.
  returnedSubproblem = nullptr;
  if (sortIndex != Sort::SORT_UNKNOWN)
    return leq(boundSort);
  topSymbol->computeBaseSort(this);
  bool constrained = !topSymbol->sortConstraintFree();
  bool result = true;
  if (!leq(boundSort))
    {
      if (constrained)
        returnedSubproblem = new SortCheckSubproblem(this, boundSort);
      else
        result = false;
    }
  if (constrained)
    sortIndex = Sort::SORT_UNKNOWN;
  return result;
}

// Asks the same question as checkSortOrDefer() but settles it at once, by applying memberships
// when the base sort is too large.
bool
DagNode::checkSortApplyingMemberships(const Sort* boundSort, RewritingContext& context)
{
  if (sortIndex != Sort::SORT_UNKNOWN)
    return leq(boundSort);
  topSymbol->computeBaseSort(this);
  bool constrained = !topSymbol->sortConstraintFree();
  if (leq(boundSort))
    {
      // Memberships can only lower the sort, so the answer holds already, but the exact sort is
      // not known and must not be kept.
      if (constrained)
        sortIndex = Sort::SORT_UNKNOWN;
      return true;
    }
  if (!constrained)
    return false;
  // The memberships run in their own context, and its rewrite counts are added to the caller's
  // before it is deleted.
  RewritingContext* subcontext = context.makeSubcontext(this, RewritingContext::SORT_COMPUTATION);
  topSymbol->constrainToSmallerSort(this, *subcontext);
  context.addCountsFrom(*subcontext);
  delete subcontext;
  return leq(boundSort);
}

bool
DagNode::matchVariable(int index,
                       const Sort* sort,
                       bool copyToAvoidOverwriting,
                       Substitution& solution,
                       Subproblem*& returnedSubproblem,
                       ExtensionInfo* extensionInfo)
{
  if (extensionInfo != nullptr)
    return matchVariableWithExtension(index, sort, solution, returnedSubproblem, extensionInfo);
  DagNode* binding = solution.value(index);
  // A variable bound earlier must match an equal dag, so the sort check is skipped and no
  // subproblem is left.
  if (binding != nullptr)
    {
      returnedSubproblem = nullptr;
      return equal(binding);
    }
  if (!checkSortOrDefer(sort, returnedSubproblem))
    return false;
  // A clone keeps the binding intact if this node is later overwritten in place.
  solution.bind(index, copyToAvoidOverwriting ? makeClone() : this);
  return true;
}

// Sends the work to a non-ground side. With a ground constant here and a variable as the other,
// the variable's theory gets the constant; two ground dags only need comparing.
bool
DagNode::computeSolvedForm(DagNode* other, UnificationContext& solution, PendingUnificationStack& pending)
{
  if (isGround())
    {
      if (other->isGround())
        return equal(other);
      return other->computeTheorySolvedForm(this, solution, pending);
    }
  return computeTheorySolvedForm(other, solution, pending);
}

// Replaces the contents of the vector, while appendGeneralizedSort() keeps what is there and adds
// to it. For a ground node both encode sortIndex directly, so the sort must have been computed
// before.
void
DagNode::computeGeneralizedSort(const SortBdds& sortBdds, const Vector<int>& realToBdd, Vector<Bdd>& generalizedSort)
{
  if (isGround())
    {
      int nrBits = sortBdds.getNrBits(topSymbol->rangeComponent()->getIndexWithinModule());
      generalizedSort.contractTo(0);
      sortBdds.makeIndexVector(nrBits, sortIndex, generalizedSort);
    }
  else
    topSymbol->computeGeneralizedSort(sortBdds, realToBdd, this, generalizedSort);
}

void
DagNode::appendGeneralizedSort(const SortBdds& sortBdds, const Vector<int>& realToBdd, Vector<Bdd>& generalizedSort)
{
  if (isGround())
    {
      int nrBits = sortBdds.getNrBits(topSymbol->rangeComponent()->getIndexWithinModule());
      sortBdds.appendIndexVector(nrBits, sortIndex, generalizedSort);
    }
  else
    topSymbol->appendGeneralizedSort(sortBdds, realToBdd, this, generalizedSort);
}

// Whether some variant equation matches at or below this node; conditions
// are not evaluated. Nodes found irreducible are flagged UNREWRITABLE.
bool
DagNode::reducibleByVariantEquation(RewritingContext& context)
{
  // Both flags let shared subterms be answered without another search.
  if (isReduced() || isUnrewritable())
    return false;
  RawDagArgumentIterator* a = arguments();
  if (a != nullptr)
    {
      for (; a->valid(); a->next())
        {
          if (a->argument()->reducibleByVariantEquation(context))
            {
              delete a;
              return true;
            }
        }
      delete a;
    }
  // One extension object, possibly null, serves all the equations tried and is deleted after the
  // loop.
  ExtensionInfo* extensionInfo = makeExtensionInfo();
  bool reducible = false;
  for (Equation* e : topSymbol->getEquations())
    {
      if (!e->isVariant())
        continue;
      // Clears the bindings left by the previous equation, which would otherwise restrict this
      // match.
      context.clear(e->getNrProtectedVariables());
      Subproblem* subproblem = nullptr;
      if (e->getLhsAutomaton()->match(this, context, subproblem, extensionInfo))
        {
          // A match with a subproblem is only provisional; it counts once the subproblem has a
          // first solution.
          bool solved = subproblem == nullptr || subproblem->solve(true, context);
          delete subproblem;
          if (solved)
            {
              reducible = true;
              break;
            }
        }
      else
        delete subproblem;
    }
  delete extensionInfo;
  // Reached only after all arguments and variant equations have failed, so the flag covers the
  // whole subterm.
  if (!reducible)
    setUnrewritable();
  return reducible;
}

// Accepts a null pointer, and falls back to plain printing when the top symbol belongs to no
// module.
std::ostream&
operator<<(std::ostream& s, const DagNode* dagNode)
{
  if (dagNode == nullptr)
    return s << "(null DagNode*)";
  const Module* module = dagNode->symbol()->getModule();
  if (module != nullptr)
    module->printDag(s, dagNode);
  else
    Module::printDagPlain(s, dagNode);
  return s;
}
