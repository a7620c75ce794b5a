// The alien theory of the free theory's unification tests.
#include "AlienTheory.hh"

#include "core/unification/PendingUnificationStack.hh"
#include "core/unification/UnificationContext.hh"
#include "core/variable/VariableDagNode.hh"
#include "foundation/Token.hh"

namespace
{
// Walks the arguments from left to right by index. It borrows the node, which must outlive it, and
// argument() may be called only while valid() holds, since the position is not checked there.
class AlienArguments : public RawDagArgumentIterator
{
public:
  explicit AlienArguments(const AlienDagNode* node) : node(node) {}
  bool valid() const override { return position < node->arity(); }
  DagNode* argument() const override { return node->arg(position); }
  void next() override { ++position; }

private:
  const AlienDagNode* node;
  int position = 0;
};
}  // namespace

AlienSymbol::AlienSymbol(const char* name, int arity)
  : Symbol(Token::encode(name), arity)
{
}

// No equations are ever tried: the answer is that nothing was rewritten.
bool
AlienSymbol::eqRewrite(DagNode*, RewritingContext&)
{
  return false;
}

// Runs the arguments' sort indices through the symbol's sort table, each step starting from the
// state the last one gave, and stores the final state as the sort index. The arguments must have
// their sorts already. A constant skips the loop and gets 0.
void
AlienSymbol::computeBaseSort(DagNode* subject)
{
  AlienDagNode* d = static_cast<AlienDagNode*>(subject);
  int state = 0;
  for (int i = 0; i < d->arity(); ++i)
    state = traverse(state, d->arg(i)->getSortIndex());
  subject->setSortIndex(state);
}

// There is no normal form to establish, and the arguments are not visited, so their sorts must be
// known beforehand.
void
AlienSymbol::normalizeAndComputeSort(DagNode* subject, RewritingContext&)
{
  computeBaseSort(subject);
}

Term*
AlienSymbol::createTerm(const Vector<Term*>&)
{
  return nullptr;
}

// Missing arguments become null and those after the second are ignored, so the list should match
// the symbol's arity.
DagNode*
AlienSymbol::createDagNode(const Vector<DagNode*>& args)
{
  return new AlienDagNode(this, args.length() > 0 ? args[0] : nullptr, args.length() > 1 ? args[1] : nullptr);
}

void
AlienSymbol::pushRedexPositions(DagNode*, Vector<RedexPosition>&, int)
{
}

Term*
AlienSymbol::dagToTerm(DagNode*)
{
  return nullptr;
}

bool
AlienSymbol::isStable() const
{
  return true;
}

// Returns the node itself without consulting the set, so its arguments are not exchanged for
// canonical ones.
DagNode*
AlienSymbol::canonicalCopy(DagNode* original, HashConsSet*)
{
  return original;
}

// Gives a new top node, but its arguments are still those of the original.
DagNode*
AlienSymbol::canonicalCopyAlways(DagNode* original, HashConsSet*)
{
  return original->makeClone();
}

// Both words are always written, with null where there is no argument. The symbol's arity, not a
// null test, decides which of them the other methods visit.
AlienDagNode::AlienDagNode(AlienSymbol* symbol, DagNode* a0, DagNode* a1)
  : DagNode(symbol)
{
  theoryWord(0).node = a0;
  theoryWord(1).node = a1;
}

// A constant yields null instead of an empty iterator, so callers must test for it. Otherwise the
// iterator is newly allocated and the node keeps no pointer to it.
RawDagArgumentIterator*
AlienDagNode::arguments()
{
  return arity() == 0 ? nullptr : new AlienArguments(this);
}

// Multiplying by 31 before each addition makes argument order count: symbol hash s with argument
// hashes p and q gives 31 * (31 * s + p) + q. Unsigned arithmetic simply wraps on overflow.
std::uint64_t
AlienDagNode::hashValue()
{
  std::uint64_t h = DagNode::symbol()->getHashValue();
  for (int i = 0; i < arity(); ++i)
    h = 31 * h + arg(i)->hashValue();
  return h;
}

// Compares from left to right and lets the first difference decide. The other node must have the
// same symbol, because the cast is unchecked and this node's arity is used for both.
int
AlienDagNode::compareArguments(const DagNode* other) const
{
  const AlienDagNode* o = static_cast<const AlienDagNode*>(other);
  for (int i = 0; i < arity(); ++i)
    {
      if (int r = arg(i)->compare(o->arg(i)))
        return r;
    }
  return 0;
}

void
AlienDagNode::overwriteWithClone(DagNode* old)
{
  // Must come before the placement new, which builds the new node over the old one's memory; the
  // bits saved here are handed on to copyCloneInfo.
  std::uint8_t marked = prepareToOverwrite(old);
  AlienDagNode* d = new (old) AlienDagNode(symbol(), arg(0), arg(1));
  d->copyCloneInfo(this, marked);
}

DagNode*
AlienDagNode::makeClone()
{
  AlienDagNode* d = new AlienDagNode(symbol(), arg(0), arg(1));
  d->copyCloneInfo(this);
  return d;
}

// Unlike makeClone, this does not call copyCloneInfo, since information about the original need
// not hold once an argument has changed.
DagNode*
AlienDagNode::copyWithReplacement(int argIndex, DagNode* replacement)
{
  AlienDagNode* d = new AlienDagNode(symbol(), arg(0), arg(1));
  d->theoryWord(argIndex).node = replacement;
  return d;
}

DagNode*
AlienDagNode::copyWithRedexReplacements(const Vector<RedexPosition>&, int, int)
{
  return nullptr;
}

void
AlienDagNode::stackArguments(Vector<RedexPosition>&, int, bool)
{
}

// Works from the bottom up and reports whether the dag is ground, not ground or unsupported. A
// symbol that takes no part in unification leaves the answer to the base class.
int
AlienDagNode::computeGroundSubtermSorts()
{
  if (!symbol()->supportsUnification)
    return DagNode::computeGroundSubtermSorts();
  bool ground = true;
  for (int i = 0; i < arity(); ++i)
    {
      int r = arg(i)->computeGroundSubtermSorts();
      if (r == UNIFICATION_UNSUPPORTED)
        return r;
      // The loop goes on after a non-ground argument, so that later ones still get their sorts and
      // an unsupported one is still reported. With a variable first and a constant second, both
      // are visited.
      if (r == NOT_GROUND)
        ground = false;
    }
  if (!ground)
    return NOT_GROUND;
  // Safe to call only here, as every argument has just been given its sort.
  symbol()->computeBaseSort(this);
  setGround();
  return GROUND_SORTS_DONE;
}

bool
AlienDagNode::computeTheorySolvedForm(DagNode* other, UnificationContext& solution, PendingUnificationStack& pending)
{
  if (other->symbol() == DagNode::symbol())
    {
      const AlienDagNode* o = static_cast<const AlienDagNode*>(other);
      for (int i = 0; i < arity(); ++i)
        {
          // Bindings made by earlier arguments stay in the solution when a later one fails;
          // nothing is undone here.
          if (!arg(i)->computeSolvedForm(o->arg(i), solution, pending))
            return false;
        }
      return true;
    }
  if (VariableDagNode* v = dynamic_cast<VariableDagNode*>(other))
    {
      // Tested before the binding is looked up, so even a variable that already has a value is
      // refused.
      if (symbol()->refusesVariables)
        return false;
      // Variables may be bound to other variables, so the last in the chain is the one to inspect.
      // If it has a value, that value is unified with this node; binding again would overwrite it.
      VariableDagNode* last = v->followBindingChain(solution);
      if (DagNode* binding = solution.value(last->getIndex()))
        return computeSolvedForm(binding, solution, pending);
      solution.bindVariable(last, this);
      return true;
    }
  // Neither the same symbol nor a variable: the pair is handed to the pending stack, whose answer
  // becomes the result.
  return pending.resolveTheoryClash(this, other);
}

void
AlienDagNode::insertVariables(NatSet& occurs)
{
  for (int i = 0; i < arity(); ++i)
    {
      // Arguments flagged as ground hold no variables and are skipped.
      if (!arg(i)->isGround())
        arg(i)->insertVariables(occurs);
    }
}

// Returns null when no argument changed, which tells the caller to keep using this node.
// Replacements go into a local array, so the original stays as it was, and unchanged arguments are
// shared with the new node.
DagNode*
AlienDagNode::instantiate(const Substitution& substitution)
{
  DagNode* args[2] = {arg(0), arg(1)};
  bool changed = false;
  for (int i = 0; i < arity(); ++i)
    {
      if (args[i]->isGround())
        continue;
      if (DagNode* instance = args[i]->instantiate(substitution))
        {
          args[i] = instance;
          changed = true;
        }
    }
  return changed ? new AlienDagNode(symbol(), args[0], args[1]) : nullptr;
}

// Marks all arguments but the last and returns that one for the caller to continue with, which
// spares a level of recursion along the last argument. With two arguments the first is marked and
// the second returned; a constant returns null.
DagNode*
AlienDagNode::markArguments()
{
  for (int i = 0; i + 1 < arity(); ++i)
    arg(i)->mark();
  return arity() == 0 ? nullptr : arg(arity() - 1);
}

// Copies only the top node and shares the arguments, setting no forwarding pointers in them, so
// clearCopyPointers has nothing to undo below.
DagNode*
AlienDagNode::copyEagerUnreduced()
{
  return makeClone();
}

void
AlienDagNode::clearCopyPointers()
{
}
