// Free dag nodes in unification and instantiation: preparing ground
// subterms, solving a free application against another dag, the occurs
// check with purification of aliens, and building instances.
//
// The free theory solves its equations syntactically: two applications of
// one symbol unify exactly when their arguments do, an application against
// an unbound variable becomes a binding once the occurs check passes, and
// a clash with another top symbol goes to the pending-unification stack,
// which knows whether some theory can resolve it.
#include "core/PendingUnificationStack.hh"
#include "core/UnificationContext.hh"
#include "core/VariableDagNode.hh"
#include "theories/free/FreeDagNode.hh"
#include "theories/free/FreeSymbol.hh"

namespace
{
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
  Symbol* s = DagNode::symbol();
  int arity = s->getArity();
  DagNode** args = argumentArray(arity);
  bool nonGround = false;
  for (int i = 0; i < arity; ++i)
    {
      DagNode* a = args[i];
      if (a->isGround() && a->getSortIndex() != Sort::SORT_UNKNOWN)
        continue;
      int r = a->computeGroundSubtermSorts();
      if (r == UNIFICATION_UNSUPPORTED)
        return UNIFICATION_UNSUPPORTED;
      if (r == NOT_GROUND)
        nonGround = true;
    }
  if (nonGround)
    return NOT_GROUND;
  s->computeBaseSort(this);
  setGround();
  return GROUND_SORTS_DONE;
}

bool
FreeDagNode::computeTheorySolvedForm(DagNode* other, UnificationContext& solution, PendingUnificationStack& pending)
{
  Symbol* s = DagNode::symbol();
  if (other->symbol() == s)
    {
      if (other == this)
        return true;
      int arity = s->getArity();
      DagNode** args = argumentArray(arity);
      DagNode** otherArgs = static_cast<FreeDagNode*>(other)->argumentArray(arity);
      for (int i = 0; i < arity; ++i)
        {
          if (!args[i]->computeSolvedForm(otherArgs[i], solution, pending))
            return false;
        }
      return true;
    }
  if (VariableDagNode* v = dynamic_cast<VariableDagNode*>(other))
    {
      VariableDagNode* last = v->followBindingChain(solution);
      if (DagNode* binding = solution.value(last->getIndex()))
        return computeSolvedForm(binding, solution, pending);
      DagNode* purified = nullptr;
      int result = checkAndPurify(last, solution, pending, purified);
      if (result == PURIFY_FAILED)
        return false;
      solution.bindVariable(last, result == PURIFY_COPIED ? purified : this);
      return true;
    }
  return pending.resolveTheoryClash(this, other);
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
  int arity = getArity();
  DagNode** args = argumentArray(arity);
  for (int i = 0; i < arity; ++i)
    {
      if (!args[i]->isGround())
        args[i]->insertVariables(occurs);
    }
}

DagNode*
FreeDagNode::instantiate(const Substitution& substitution)
{
  return instantiateArguments(this, [&substitution](DagNode* a, int) { return a->instantiate(substitution); });
}

DagNode*
FreeDagNode::instantiateWithEagerCopies(const Substitution& substitution, const Vector<DagNode*>& eagerCopies)
{
  Symbol* s = DagNode::symbol();
  return instantiateArguments(this, [&](DagNode* a, int i) {
    return s->eagerArgument(i) ? a->instantiateWithEagerCopies(substitution, eagerCopies) : a->instantiate(substitution);
  });
}

bool
FreeDagNode::indexVariables(NarrowingVariableInfo& indices, int baseIndex)
{
  bool ground = true;
  int arity = getArity();
  DagNode** args = argumentArray(arity);
  for (int i = 0; i < arity; ++i)
    {
      DagNode* a = args[i];
      if (a->isGround())
        continue;
      if (a->indexVariables(indices, baseIndex))
        a->setGround();
      else
        ground = false;
    }
  return ground;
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
