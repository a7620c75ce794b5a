// Free dag nodes in unification and instantiation: preparing ground
// subterms, solving a free application against another dag, the occurs
// check with purification of aliens, and building instances.
//
// The free theory solves its equations syntactically: two applications of
// one symbol unify exactly when their arguments do, an application against
// an unbound variable becomes a binding once the occurs check passes, and
// a clash with another top symbol goes to the pending-unification stack,
// which knows whether some theory can resolve it.
#include <typeinfo>

#include "core/unification/PendingUnificationStack.hh"
#include "core/unification/TheorySolvedForm.hh"
#include "core/unification/UnificationContext.hh"
#include "core/variable/VariableDagNode.hh"
#include "theories/free/FreeDagNode.hh"
#include "theories/free/FreeSymbol.hh"

namespace
{
// The walks below recurse into free arguments until this depth and
// continue on an explicit stack past it.
constexpr int RECURSION_LIMIT = 1000;
int groundSortDepth = 0;
int variableDepth = 0;
int indexDepth = 0;
int instantiateDepth = 0;

// Whether the variable argument stands for `variable`: its binding chain
// ends there.
bool
isOccurrence(VariableDagNode* argument, const VariableDagNode* variable, const Substitution& solution)
{
  VariableDagNode* last = argument->followBindingChain(solution);
  return last == variable || (last->symbol() == variable->symbol() && last->compareArguments(variable) == 0);
}

// A fresh variable of the argument position's kind, unified with the alien
// at that position; null when that unification fails.
DagNode*
purifyAlien(DagNode* alien, Symbol* symbol, int position, UnificationContext& solution, PendingUnificationStack& pending)
{
  VariableDagNode* fresh = solution.makeFreshVariable(symbol->domainComponent(position));
  return alien->computeSolvedForm(fresh, solution, pending) ? fresh : nullptr;
}

// The instance of a node under some instantiation of its arguments, or
// null when no argument changes. `instanceOf(argument, position)` answers
// the instance of a non-ground argument or null.
template<class InstanceOf>
DagNode*
instantiateArguments(FreeDagNode* node, InstanceOf instanceOf);

// The instances of free nodes below, made bottom up on an explicit stack:
// each frame is a free node, whether its arguments take eager copies, and
// where the instances of its arguments start on the stack of results
// (null for an argument that does not change).
DagNode*
instantiateIteratively(FreeDagNode* root, const Substitution& substitution, const Vector<DagNode*>* eagerCopies)
{
  struct Frame
  {
    FreeDagNode* node;
    bool eager;
    int resultsBase;
  };
  Vector<Frame> stack;
  Vector<DagNode*> results;
  stack.append({root, eagerCopies != nullptr, 0});
  for (;;)
    {
      int top = stack.length() - 1;
      Frame f = stack[top];
      Symbol* s = static_cast<DagNode*>(f.node)->symbol();
      int arity = s->getArity();
      int next = results.length() - f.resultsBase;
      if (next < arity)
        {
          DagNode* a = f.node->argumentArray(arity)[next];
          bool eager = f.eager && s->eagerArgument(next);
          if (a->isGround())
            results.append(nullptr);
          else if (FreeDagNode::isFreeNode(a))
            stack.append({static_cast<FreeDagNode*>(a), eager, results.length()});
          else
            results.append(eager ? a->instantiateWithEagerCopies(substitution, *eagerCopies)
                                 : a->instantiate(substitution));
          continue;
        }
      DagNode* instance =
        instantiateArguments(f.node, [&results, &f](DagNode*, int i) { return results[f.resultsBase + i]; });
      results.contractTo(f.resultsBase);
      if (top == 0)
        return instance;
      stack.contractTo(top);
      results.append(instance);
    }
}

template<class InstanceOf>
DagNode*
instantiateArguments(FreeDagNode* node, InstanceOf instanceOf)
{
  Symbol* symbol = static_cast<DagNode*>(node)->symbol();
  int arity = symbol->getArity();
  DagNode** args = node->argumentArray(arity);
  for (int i = 0; i < arity; ++i)
    {
      DagNode* a = args[i];
      if (a->isGround())
        continue;
      DagNode* instance = instanceOf(a, i);
      if (instance == nullptr)
        continue;
      FreeDagNode* copy = new FreeDagNode(symbol);
      DagNode** c = copy->argumentArray(arity);
      bool ground = true;
      for (int j = 0; j < i; ++j)
        {
          c[j] = args[j];
          if (!c[j]->isGround())
            ground = false;
        }
      c[i] = instance;
      if (!instance->isGround())
        ground = false;
      for (int j = i + 1; j < arity; ++j)
        {
          DagNode* b = args[j];
          if (!b->isGround())
            {
              if (DagNode* bInstance = instanceOf(b, j))
                b = bInstance;
              if (!b->isGround())
                ground = false;
            }
          c[j] = b;
        }
      if (ground)
        {
          symbol->computeBaseSort(copy);
          copy->setGround();
        }
      return copy;
    }
  return nullptr;
}
}  // namespace

// An argument already flagged GROUND with its sort known is not visited
// again: its answer would be 0, and dags that share ground subterms would
// otherwise be walked once per path.
int
FreeDagNode::computeGroundSubtermSorts()
{
  if (groundSortDepth >= RECURSION_LIMIT)
    return computeGroundSubtermSortsIteratively();
  ++groundSortDepth;
  int r = computeGroundSubtermSortsRecursively();
  --groundSortDepth;
  return r;
}

int
FreeDagNode::computeGroundSubtermSortsRecursively()
{
  Symbol* s = DagNode::symbol();
  int arity = s->getArity();
  DagNode** args = argumentArray(arity);
  return computeGroundSortsOfArguments(arity, [args](int i) { return args[i]; });
}

// The same answers, free arguments taking a frame of an explicit stack
// each; a frame records whether a non-ground argument was met.
int
FreeDagNode::computeGroundSubtermSortsIteratively()
{
  struct Frame
  {
    FreeDagNode* node;
    int nextArgument;
    bool nonGround;
  };
  Vector<Frame> stack;
  stack.append({this, 0, false});
  for (;;)
    {
      int top = stack.length() - 1;
      FreeDagNode* n = stack[top].node;
      Symbol* s = static_cast<DagNode*>(n)->symbol();
      int arity = s->getArity();
      int i = stack[top].nextArgument;
      if (i < arity)
        {
          stack[top].nextArgument = i + 1;
          DagNode* a = n->argumentArray(arity)[i];
          if (a->isGround() && a->getSortIndex() != Sort::SORT_UNKNOWN)
            continue;
          if (FreeDagNode::isFreeNode(a))
            {
              stack.append({static_cast<FreeDagNode*>(a), 0, false});
              continue;
            }
          int r = a->computeGroundSubtermSorts();
          if (r == UNIFICATION_UNSUPPORTED)
            return UNIFICATION_UNSUPPORTED;
          if (r == NOT_GROUND)
            stack[top].nonGround = true;
          continue;
        }
      int r = NOT_GROUND;
      if (!stack[top].nonGround)
        {
          s->computeBaseSort(n);
          n->setGround();
          r = GROUND_SORTS_DONE;
        }
      if (top == 0)
        return r;
      stack.contractTo(top);
      if (r == NOT_GROUND)
        stack[top - 1].nonGround = true;
    }
}

bool
FreeDagNode::computeTheorySolvedForm(DagNode* other, UnificationContext& solution, PendingUnificationStack& pending)
{
  auto sameSymbol = [&](DagNode* d) {
    if (d == this)
      return true;
    int arity = DagNode::symbol()->getArity();
    DagNode** args = argumentArray(arity);
    DagNode** otherArgs = static_cast<FreeDagNode*>(d)->argumentArray(arity);
    for (int i = 0; i < arity; ++i)
      {
        if (!args[i]->computeSolvedForm(otherArgs[i], solution, pending))
          return false;
      }
    return true;
  };
  auto unboundVariable = [&](VariableDagNode* last) {
    DagNode* purified = nullptr;
    int result = checkAndPurify(last, solution, pending, purified);
    if (result == PURIFY_FAILED)
      return false;
    solution.bindVariable(last, result == PURIFY_COPIED ? purified : this);
    return true;
  };
  return solveTheoryEquation(this, other, solution, pending, sameSymbol, unboundVariable);
}

// Variable arguments must not stand for the variable; free arguments are
// checked in the same way, recursively; an alien (a dag of another theory)
// is replaced by a fresh variable of its position's kind, unified with it,
// so that the binding made from this node is pure. Nothing is copied until
// the first argument that needs replacing.
int
FreeDagNode::checkAndPurify(const VariableDagNode* variable,
                            UnificationContext& solution,
                            PendingUnificationStack& pending,
                            DagNode*& purified)
{
  if (isGround())
    return PURIFY_UNCHANGED;
  Symbol* s = DagNode::symbol();
  int arity = s->getArity();
  DagNode** args = argumentArray(arity);
  DagNode* replacement = nullptr;
  int i = 0;
  for (; i < arity; ++i)
    {
      DagNode* a = args[i];
      if (VariableDagNode* w = dynamic_cast<VariableDagNode*>(a))
        {
          if (isOccurrence(w, variable, solution))
            return PURIFY_FAILED;
        }
      else if (FreeDagNode* f = dynamic_cast<FreeDagNode*>(a))
        {
          int r = f->checkAndPurify(variable, solution, pending, replacement);
          if (r == PURIFY_FAILED)
            return PURIFY_FAILED;
          if (r == PURIFY_COPIED)
            break;
        }
      else
        {
          replacement = purifyAlien(a, s, i, solution, pending);
          if (replacement == nullptr)
            return PURIFY_FAILED;
          break;
        }
    }
  if (i == arity)
    return PURIFY_UNCHANGED;

  FreeDagNode* copy = new FreeDagNode(s);
  DagNode** c = copy->argumentArray(arity);
  for (int j = 0; j < i; ++j)
    c[j] = args[j];
  c[i] = replacement;
  for (int j = i + 1; j < arity; ++j)
    {
      DagNode* a = args[j];
      if (VariableDagNode* w = dynamic_cast<VariableDagNode*>(a))
        {
          if (isOccurrence(w, variable, solution))
            return PURIFY_FAILED;
        }
      else if (FreeDagNode* f = dynamic_cast<FreeDagNode*>(a))
        {
          DagNode* argumentCopy;
          int r = f->checkAndPurify(variable, solution, pending, argumentCopy);
          if (r == PURIFY_FAILED)
            return PURIFY_FAILED;
          if (r == PURIFY_COPIED)
            a = argumentCopy;
        }
      else
        {
          a = purifyAlien(a, s, j, solution, pending);
          if (a == nullptr)
            return PURIFY_FAILED;
        }
      c[j] = a;
    }
  purified = copy;
  return PURIFY_COPIED;
}

void
FreeDagNode::insertVariables(NatSet& occurs)
{
  if (variableDepth >= RECURSION_LIMIT)
    {
      walkArgumentsIteratively([&occurs](DagNode* a) {
        if (a->isGround())
          return false;
        if (FreeDagNode::isFreeNode(a))
          return true;
        a->insertVariables(occurs);
        return false;
      });
      return;
    }
  ++variableDepth;
  int arity = getArity();
  DagNode** args = argumentArray(arity);
  for (int i = 0; i < arity; ++i)
    {
      if (!args[i]->isGround())
        args[i]->insertVariables(occurs);
    }
  --variableDepth;
}

DagNode*
FreeDagNode::instantiate(const Substitution& substitution)
{
  if (instantiateDepth >= RECURSION_LIMIT)
    return instantiateIteratively(this, substitution, nullptr);
  ++instantiateDepth;
  DagNode* d = instantiateArguments(this, [&substitution](DagNode* a, int) { return a->instantiate(substitution); });
  --instantiateDepth;
  return d;
}

DagNode*
FreeDagNode::instantiateWithEagerCopies(const Substitution& substitution, const Vector<DagNode*>& eagerCopies)
{
  if (instantiateDepth >= RECURSION_LIMIT)
    return instantiateIteratively(this, substitution, &eagerCopies);
  ++instantiateDepth;
  Symbol* s = DagNode::symbol();
  DagNode* d = instantiateArguments(this, [&](DagNode* a, int i) {
    return s->eagerArgument(i) ? a->instantiateWithEagerCopies(substitution, eagerCopies) : a->instantiate(substitution);
  });
  --instantiateDepth;
  return d;
}

// Free arguments past the depth bound take a frame of an explicit stack
// each, recording whether every argument indexed so far is ground.
bool
FreeDagNode::indexVariables(NarrowingVariableInfo& indices, int baseIndex)
{
  if (indexDepth < RECURSION_LIMIT)
    {
      ++indexDepth;
      int arity = getArity();
      DagNode** args = argumentArray(arity);
      bool ground = indexVariablesOfArguments(
        arity,
        [args](int i) { return args[i]; },
        indices,
        baseIndex);
      --indexDepth;
      return ground;
    }
  struct Frame
  {
    FreeDagNode* node;
    int nextArgument;
    bool ground;
  };
  Vector<Frame> stack;
  stack.append({this, 0, true});
  for (;;)
    {
      int top = stack.length() - 1;
      FreeDagNode* n = stack[top].node;
      int arity = n->getArity();
      int i = stack[top].nextArgument;
      if (i < arity)
        {
          stack[top].nextArgument = i + 1;
          DagNode* a = n->argumentArray(arity)[i];
          if (a->isGround())
            continue;
          if (FreeDagNode::isFreeNode(a))
            stack.append({static_cast<FreeDagNode*>(a), 0, true});
          else if (a->indexVariables(indices, baseIndex))
            a->setGround();
          else
            stack[top].ground = false;
          continue;
        }
      bool ground = stack[top].ground;
      if (top == 0)
        return ground;
      stack.contractTo(top);
      if (ground)
        n->setGround();
      else
        stack[top - 1].ground = false;
    }
}

// Without eager copies every argument is instantiated as in a lazy
// position.
DagNode*
FreeDagNode::instantiateWithReplacement(const Substitution& substitution,
                                        const Vector<DagNode*>* eagerCopies,
                                        int argIndex,
                                        DagNode* replacement)
{
  Symbol* s = DagNode::symbol();
  int arity = s->getArity();
  DagNode** args = argumentArray(arity);
  FreeDagNode* copy = new FreeDagNode(s);
  DagNode** c = copy->argumentArray(arity);
  for (int i = 0; i < arity; ++i)
    {
      DagNode* a = args[i];
      if (i == argIndex)
        a = replacement;
      else if (!a->isGround())
        {
          DagNode* instance = eagerCopies != nullptr && s->eagerArgument(i)
                                ? a->instantiateWithEagerCopies(substitution, *eagerCopies)
                                : a->instantiate(substitution);
          if (instance != nullptr)
            a = instance;
        }
      c[i] = a;
    }
  return copy;
}
