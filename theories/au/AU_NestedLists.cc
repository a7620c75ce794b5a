// Reducing and sorting a list whose arguments include unreduced lists of
// the same symbol, nested as deeply as a list written out in the input is
// long (the parser builds one binary node per element).
//
// Level by level, every nested list is brought to normal form before the
// one above it: its elements, a flattening step that copies the whole list
// below it, and its equations tried on all of it again; quadratic work in
// the list's length. Where nothing can tell the inner levels were there,
// the chain is taken as one list instead: its elements are brought to
// normal form in order and it is flattened once. That holds when the inner
// levels' sorts need no membership axioms, and, for the reduction under
// the standard strategy, when no equation of the symbol matches anywhere
// in the whole list: each inner level is a run of it, so no equation would
// have applied there either. A one-sided identity breaks this when the
// identity is among the elements, as an inner level may keep it at its
// edge where the whole list drops it; then the levels are reduced after
// all. When some equation does match, the inner levels are reduced after
// all, innermost first, the elements already being in normal form: the
// same rewrites, though not in the same order unless the chain nests to
// the right, so while rewrites are traced the levels are always reduced.
//
// Memoisation records every level's normal form, so a memoised symbol's
// levels are always reduced; the walk over the chain uses an explicit
// stack either way, never the machine stack.
#include "core/statements/Equation.hh"
#include "core/LhsAutomaton.hh"
#include "core/RewritingContext.hh"
#include "core/subproblems/Subproblem.hh"
#include "theories/au/AU_DagNode.hh"
#include "theories/au/AU_ExtensionInfo.hh"

namespace
{
// An in-order walk over the arguments of `top` and, through `descend`,
// of the nested lists that belong to its chain: `leaf` is called on every
// other argument, `done` on each nested list once all its arguments have
// been walked. Arguments are read afresh at each step, since argument
// storage moves whenever the collector runs.
template<class Descend, class Leaf, class Done>
void
walkChain(AU_DagNode* top, Descend descend, Leaf leaf, Done done)
{
  struct Frame
  {
    AU_DagNode* node;
    int next;
  };
  Vector<Frame> stack;
  stack.append({top, 0});
  while (!stack.empty())
    {
      int depth = stack.length() - 1;
      AU_DagNode* node = stack[depth].node;
      int i = stack[depth].next;
      if (i == node->nrArgs())
        {
          stack.contractTo(depth);
          if (node != top)
            done(node);
          continue;
        }
      stack[depth].next = i + 1;
      DagNode* a = node->getArgument(i);
      if (descend(a))
        stack.append({static_cast<AU_DagNode*>(a), 0});
      else
        leaf(a);
    }
}
}  // namespace

bool
AU_Symbol::unreducedNestedList(const DagNode* d) const
{
  return d->symbol() == this && !d->isReduced() && !static_cast<const AU_BaseDagNode*>(d)->isDeque();
}

bool
AU_Symbol::unsortedNestedList(const DagNode* d) const
{
  return d->symbol() == this && d->getSortIndex() == Sort::SORT_UNKNOWN &&
         static_cast<const AU_BaseDagNode*>(d)->isFresh();
}

// The elements gathered from the chain, lists of this symbol among them
// spliced in, become the node's arguments; the old storage is handed back
// so that the chain can be restored. No collection may run until then.
DagNode**
AU_Symbol::installFlatList(AU_DagNode* d, const Vector<DagNode*>& elements, int& oldCount, std::size_t& oldBytes)
{
  int total = 0;
  for (DagNode* e : elements)
    total += e->symbol() == this ? static_cast<AU_DagNode*>(e)->nrArgs() : 1;
  DagNode** flat = AU_DagNode::allocateArguments(total);
  int w = 0;
  for (DagNode* e : elements)
    {
      if (e->symbol() == this)
        {
          AU_DagNode* list = static_cast<AU_DagNode*>(e);
          int m = list->nrArgs();
          for (int k = 0; k < m; ++k)
            flat[w++] = list->getArgument(k);
        }
      else
        flat[w++] = e;
    }
  DagNode** old = d->argArray();
  oldCount = d->nrArgs();
  oldBytes = d->allocatedBytes();
  d->setStorage(flat, total, static_cast<std::size_t>(total) * sizeof(DagNode*));
  return old;
}

// Whether any equation's lhs matches the list somewhere, conditions and
// deferred work left aside. Matching alone runs no rewrite, so this is
// invisible.
bool
AU_Symbol::someEquationMatches(AU_DagNode* d, RewritingContext& context)
{
  bool found = false;
  for (Equation* e : getEquations())
    {
      context.clear(e->getNrProtectedVariables());
      AU_ExtensionInfo extensionInfo(d);
      Subproblem* subproblem = nullptr;
      found = e->getLhsAutomaton()->match(d, context, subproblem, &extensionInfo);
      delete subproblem;
      if (found)
        break;
    }
  context.setActiveLength(0);
  return found;
}

bool
AU_Symbol::reduceNestedLists(AU_DagNode* d, RewritingContext& context)
{
  auto descend = [this](DagNode* a) { return unreducedNestedList(a); };
  auto reduceLevel = [&context](AU_DagNode* level) { reduceArgument(level, context); };
  bool skipLevels = standardStrategy() && !useDeque() && getUniqueSortIndex() != SORT_NEEDS_MEMBERSHIPS &&
                    !RewritingContext::traceNeeded;
  if (!skipLevels)
    {
      walkChain(d, descend, [&context](DagNode* a) { reduceArgument(a, context); }, reduceLevel);
      return false;
    }
  Vector<DagNode*> elements;
  Vector<AU_DagNode*> levels;
  walkChain(
    d,
    descend,
    [&](DagNode* a) {
      reduceArgument(a, context);
      elements.append(a);
    },
    [&levels](AU_DagNode* level) { levels.append(level); });
  // An element may share a nested list of the chain and have reduced it
  // in place; then the elements gathered below it may be stale, and the
  // levels are reduced as they stand.
  bool intact = true;
  for (AU_DagNode* level : levels)
    intact = intact && unreducedNestedList(level);
  for (DagNode* e : elements)
    intact = intact && !(e->symbol() == this && static_cast<AU_BaseDagNode*>(e)->isDeque());
  if (oneSidedId && !getEquations().empty())
    {
      for (DagNode* e : elements)
        intact = intact && !isIdentity(e);
    }
  if (intact)
    {
      int oldCount;
      std::size_t oldBytes;
      DagNode** old = installFlatList(d, elements, oldCount, oldBytes);
      if (d->normalizeAtTop(false) == AU_DagNode::COLLAPSED || getEquations().empty() ||
          !someEquationMatches(d, context))
        return true;
      d->setStorage(old, oldCount, oldBytes);
    }
  for (AU_DagNode* level : levels)
    reduceLevel(level);
  return false;
}

bool
AU_Symbol::sortNestedLists(AU_DagNode* d, RewritingContext& context)
{
  auto descend = [this](DagNode* a) { return unsortedNestedList(a); };
  auto sortLevel = [&context](AU_DagNode* level) { sortArgument(level, context); };
  if (getUniqueSortIndex() == SORT_NEEDS_MEMBERSHIPS)
    walkChain(d, descend, [&context](DagNode* a) { sortArgument(a, context); }, sortLevel);
  else
    {
      Vector<DagNode*> elements;
      Vector<AU_DagNode*> levels;
      walkChain(
        d,
        descend,
        [&](DagNode* a) {
          sortArgument(a, context);
          elements.append(a);
        },
        [&levels](AU_DagNode* level) { levels.append(level); });
      bool intact = true;
      for (AU_DagNode* level : levels)
        intact = intact && unsortedNestedList(level);
      for (DagNode* e : elements)
        intact = intact && !(e->symbol() == this && static_cast<AU_BaseDagNode*>(e)->isDeque());
      if (intact)
        {
          int oldCount;
          std::size_t oldBytes;
          installFlatList(d, elements, oldCount, oldBytes);
        }
      else
        {
          for (AU_DagNode* level : levels)
            sortLevel(level);
        }
    }
  return d->normalizeAtTop(false) != AU_DagNode::COLLAPSED;
}
