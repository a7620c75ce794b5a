// S dag nodes in unification: towers are unified at once, without a
// subproblem. Two towers of one operator unify when the taller one's
// excess over the shorter one's argument unifies with the other argument;
// a tower against an unbound variable binds it, through a fresh variable
// for an argument that is not a variable, unless the variable is the
// tower's own argument (s^m(v) = v has no solution).
#include "core/unification/PendingUnificationStack.hh"
#include "core/unification/TheorySolvedForm.hh"
#include "core/unification/UnificationContext.hh"
#include "core/variable/VariableDagNode.hh"
#include "theories/s/S_DagNode.hh"
#include "theories/s/S_Symbol.hh"

namespace
{
// s^count(argument), its base sort computed when the argument's is known.
DagNode*
makeTower(Symbol* symbol, const mpz_class& count, DagNode* argument)
{
  S_DagNode* d = new S_DagNode(symbol, count, argument);
  if (argument->getSortIndex() != Sort::SORT_UNKNOWN)
    symbol->computeBaseSort(d);
  return d;
}

bool
sameVariable(const VariableDagNode* a, const VariableDagNode* b)
{
  return a == b || (a->symbol() == b->symbol() && a->id() == b->id());
}
}  // namespace

int
S_DagNode::computeGroundSubtermSorts()
{
  return computeGroundSortsOfArguments(1, [this](int) { return getArgument(); });
}

bool
S_DagNode::computeTheorySolvedForm(DagNode* other, UnificationContext& solution, PendingUnificationStack& pending)
{
  if (isGround())
    return DagNode::computeTheorySolvedForm(other, solution, pending);
  Symbol* s = DagNode::symbol();
  DagNode* x = getArgument();
  auto sameSymbol = [&](DagNode* d) {
    S_DagNode* o = static_cast<S_DagNode*>(d);
    DagNode* y = o->getArgument();
    int r = compareCounts(o);
    if (r == 0)
      return x->computeSolvedForm(y, solution, pending);
    mpz_class difference = r < 0 ? o->getCount() - getCount() : getCount() - o->getCount();
    if (r > 0)
      return y->computeSolvedForm(makeTower(s, difference, x), solution, pending);
    return x->computeSolvedForm(makeTower(s, difference, y), solution, pending);
  };
  auto unboundVariable = [&](VariableDagNode* last) {
    if (VariableDagNode* w = dynamic_cast<VariableDagNode*>(x))
      {
        if (sameVariable(w->followBindingChain(solution), last))
          return false;
        solution.bindVariable(last, this);
        return true;
      }
    VariableDagNode* z = solution.makeFreshVariable(s->domainComponent(0));
    if (!x->computeSolvedForm(z, solution, pending))
      return false;
    solution.bindVariable(last, withArgument(z));
    return true;
  };
  return solveTheoryEquation(this, other, solution, pending, sameSymbol, unboundVariable);
}
