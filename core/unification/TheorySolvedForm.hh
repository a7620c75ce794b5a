// The part of computeTheorySolvedForm that every theory with unification
// shares: which of the three cases an equation between one of its
// non-ground nodes and another dag is, and the bound-variable and clash
// cases, which are the same for all. A theory supplies what it does with a
// node of its own operator and with an unbound variable.
#ifndef QUIVE_CORE_THEORY_SOLVED_FORM_HH
#define QUIVE_CORE_THEORY_SOLVED_FORM_HH

#include "core/DagNode.hh"
#include "core/unification/PendingUnificationStack.hh"
#include "core/unification/UnificationContext.hh"
#include "core/variable/VariableDagNode.hh"

// Unifies the non-ground `node` with `other`: a node of the same top symbol
// goes to sameSymbol(other); a variable bound, at the end of its chain, to
// a dag is replaced by that dag; an unbound one goes to
// unboundVariable(last), the end of its chain; anything else is a clash
// between theories, which the pending stack resolves or refuses.
template<class SameSymbol, class UnboundVariable>
inline bool
solveTheoryEquation(DagNode* node,
                    DagNode* other,
                    UnificationContext& solution,
                    PendingUnificationStack& pending,
                    SameSymbol sameSymbol,
                    UnboundVariable unboundVariable)
{
  if (other->symbol() == node->symbol())
    return sameSymbol(other);
  VariableDagNode* v = dynamic_cast<VariableDagNode*>(other);
  if (v == nullptr)
    return pending.resolveTheoryClash(node, other);
  VariableDagNode* last = v->followBindingChain(solution);
  if (DagNode* binding = solution.value(last->getIndex()))
    return node->computeSolvedForm(binding, solution, pending);
  return unboundVariable(last);
}

// For a theory whose equations all wait for its operator's unification
// subproblem: one with a node of the operator or with an unbound variable
// is queued on the pending stack.
inline bool
queueTheoryEquation(DagNode* node, DagNode* other, UnificationContext& solution, PendingUnificationStack& pending)
{
  auto queue = [node, other, &pending](auto) {
    pending.push(node->symbol(), node, other);
    return true;
  };
  return solveTheoryEquation(node, other, solution, pending, queue, queue);
}

// Solves subterm =? value for a value whose only variables are fresh ones
// that the caller has just made (or that has none), so that binding a
// variable to it cannot close a cycle: a variable whose chain ends unbound
// is bound to it at once; anything else goes through computeSolvedForm.
inline bool
bindOrSolve(DagNode* subterm, DagNode* value, UnificationContext& solution, PendingUnificationStack& pending)
{
  if (VariableDagNode* v = dynamic_cast<VariableDagNode*>(subterm))
    {
      VariableDagNode* last = v->followBindingChain(solution);
      if (solution.value(last->getIndex()) == nullptr)
        {
          solution.bindVariable(last, value);
          return true;
        }
    }
  return subterm->computeSolvedForm(value, solution, pending);
}

#endif
