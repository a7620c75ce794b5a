// Variables in dags, and the variable side of unification.
#include "core/variable/VariableDagNode.hh"

#include <sstream>

#include "core/unification/NarrowingVariableInfo.hh"
#include "core/Substitution.hh"
#include "core/unification/UnificationContext.hh"
#include "foundation/Diagnostics.hh"

// Implements variables as leaves of a dag and solves equations that have a variable on one side.
// Symbol and name give a variable its identity in hashing and comparison, while the index selects
// its slot in a substitution. Unification enters through computeTheorySolvedForm, which follows
// both binding chains to their ends before it compares or binds; it then uses the private
// bindVariable, which may pass a cycle on to the theory of the bound dag.
VariableDagNode::VariableDagNode(Symbol* symbol, int name, int index)
  : DagNode(symbol)
{
  // overwriteWithClone constructs this class in the storage of another dag node, so it must not
  // add fields; name and index go into the theory word instead.
  static_assert(sizeof(VariableDagNode) == sizeof(DagNode));
  theoryWord(0).halves[0] = name;
  theoryWord(0).halves[1] = index;
}

RawDagArgumentIterator*
VariableDagNode::arguments()
{
  return nullptr;
}

std::uint64_t
VariableDagNode::hashValue()
{
  return variableHash(symbol()->getHashValue(), id());
}

int
VariableDagNode::compareArguments(const DagNode* other) const
{
  // Zero means equal names, even when the indexes differ.
  return id() - static_cast<const VariableDagNode*>(other)->id();
}

void
VariableDagNode::overwriteWithClone(DagNode* old)
{
  // Must come before the placement new, which reuses the storage of old.
  std::uint8_t marked = prepareToOverwrite(old);
  VariableDagNode* d = new (old) VariableDagNode(symbol(), id(), getIndex());
  d->copyCloneInfo(this, marked);
}

DagNode*
VariableDagNode::makeClone()
{
  VariableDagNode* d = new VariableDagNode(symbol(), id(), getIndex());
  d->copyCloneInfo(this);
  return d;
}

DagNode*
VariableDagNode::copyWithReplacement(int /* argIndex */, DagNode* /* replacement */)
{
  return nullptr;
}

DagNode*
VariableDagNode::copyWithRedexReplacements(const Vector<RedexPosition>& /* redexStack */, int /* first */, int /* count */)
{
  return nullptr;
}

void
VariableDagNode::stackArguments(Vector<RedexPosition>& /* redexStack */, int /* parentIndex */, bool /* respectFrozen */)
{
}

int
VariableDagNode::computeGroundSubtermSorts()
{
  return NOT_GROUND;
}

void
VariableDagNode::insertVariables(NatSet& occurs)
{
  occurs.insert(getIndex());
}

DagNode*
VariableDagNode::instantiate(const Substitution& substitution)
{
  // Looks up one level only: a variable bound to another variable yields that variable, and an
  // unbound one yields null.
  return substitution.value(getIndex());
}

DagNode*
VariableDagNode::instantiateWithEagerCopies(const Substitution& /* substitution */, const Vector<DagNode*>& eagerCopies)
{
  return eagerCopies[getIndex()];
}

bool
VariableDagNode::indexVariables(NarrowingVariableInfo& indices, int baseIndex)
{
  setIndex(baseIndex + indices.variable2Index(this));
  return false;
}

DagNode*
VariableDagNode::markArguments()
{
  return nullptr;
}

DagNode*
VariableDagNode::copyEagerUnreduced()
{
  return new VariableDagNode(symbol(), id(), getIndex());
}

void
VariableDagNode::clearCopyPointers()
{
}

VariableDagNode*
VariableDagNode::followBindingChain(const Substitution& substitution)
{
  VariableDagNode* v = this;
  for (;;)
    {
      // The cast gives null both for an unbound slot and for a binding that is not a variable, so
      // either one ends the chain.
      VariableDagNode* next = dynamic_cast<VariableDagNode*>(substitution.value(v->getIndex()));
      if (next == nullptr)
        return v;
      if (next == v)
        {
          std::ostringstream message;
          message << "variable " << static_cast<const DagNode*>(v) << " is bound to itself in a chain starting at "
                  << static_cast<const DagNode*>(this);
          fatalInternalError(message.str().c_str());
        }
      v = next;
    }
}

namespace
{
bool
sameVariable(const VariableDagNode* a, const VariableDagNode* b)
{
  // One variable may be represented by several nodes, so differing pointers prove nothing.
  return a == b || (a->symbol() == b->symbol() && a->id() == b->id());
}
}  // namespace

// Binds `variable` to `target`. When target's binding leads back to target
// through a variable-to-variable binding, the cycle is left to the theory of
// that binding.
bool
VariableDagNode::bindVariable(VariableDagNode* variable,
                              VariableDagNode* target,
                              UnificationContext& solution,
                              PendingUnificationStack& pending)
{
  solution.bindVariable(variable, target);
  DagNode* t = solution.value(target->getIndex());
  if (t == nullptr || t->isGround())
    return true;
  NatSet occurs;
  t->insertVariables(occurs);
  for (int i : occurs)
    {
      VariableDagNode* w = dynamic_cast<VariableDagNode*>(solution.value(i));
      if (w != nullptr && sameVariable(w->followBindingChain(solution), target))
        {
          // Suppose Y is bound to f(X) and X has just been bound to Y: X occurs in f(X) and its
          // chain ends at Y, so f(X) =? Y goes to the theory of f. The slot is cleared first,
          // because a theory that looks up Y's binding would otherwise find f(X) itself.
          solution.bind(target->getIndex(), nullptr);
          return t->computeTheorySolvedForm(target, solution, pending);
        }
    }
  return true;
}

bool
VariableDagNode::computeTheorySolvedForm(DagNode* other, UnificationContext& solution, PendingUnificationStack& pending)
{
  VariableDagNode* v = dynamic_cast<VariableDagNode*>(other);
  if (v == nullptr)
    return other->computeTheorySolvedForm(this, solution, pending);
  VariableDagNode* a = followBindingChain(solution);
  VariableDagNode* b = v->followBindingChain(solution);
  // Binding a variable to itself would create a loop in its chain, so equal ends count as solved.
  if (sameVariable(a, b))
    return true;
  DagNode* aBinding = solution.value(a->getIndex());
  DagNode* bBinding = solution.value(b->getIndex());
  if (aBinding != nullptr && bBinding != nullptr)
    {
      // This overwrites a's slot, so the dag it held survives only in aBinding and must still be
      // unified with b's.
      if (!bindVariable(a, b, solution, pending))
        return false;
      return aBinding->computeSolvedForm(bBinding, solution, pending);
    }
  // The bound variable has to stay the end of the chain, since pointing it at the unbound one
  // would discard its dag.
  if (aBinding != nullptr)
    return bindVariable(b, a, solution, pending);
  return bindVariable(a, b, solution, pending);
}
