// Construction of the alternating automaton: DNF transitions of each
// subformula, the until states and the renumbering of reachable states.
#include "ltl/VeryWeakAlternatingAutomaton.hh"

#include <ostream>

#include "ltl/LogicFormula.hh"

// Builds an alternating automaton from the formula node top. computeTransitionSet splits
// disjunctions and conjunctions into sets of states and has computeTransitions fill the entry of
// each other node; next leads from the second back to the first. During this, states are formula
// node numbers, so no subformula may be numbered above top. Renumbering then drops what the
// initial conjunctions cannot reach, and the fairness test and the dump read the new numbers. Work
// that was given up skips renumbering and leaves partial sets.
VeryWeakAlternatingAutomaton::VeryWeakAlternatingAutomaton(const LogicFormula* formula,
                                                           int top,
                                                           const StopTest* stop)
  : formula(formula),
    nrNewStates(0),
    stop(stop)
{
  states.expandTo(top + 1);
  renaming.expandTo(top + 1);
  computeTransitionSet(top, initialStates);
  if (!givenUp)
    renumberStates();
}

void
VeryWeakAlternatingAutomaton::computeTransitionSet(int nodeNr, TransitionSet& result)
{
  if (stopNow(stop, givenUp))
    return;
  switch (formula->getOp(nodeNr))
    {
    case LogicFormula::OP_OR:
      {
        // The left operand is written straight into result, which callers pass empty: a
        // conjunction further down clears its receiver.
        computeTransitionSet(formula->getArg(nodeNr, 0), result);
        TransitionSet right;
        computeTransitionSet(formula->getArg(nodeNr, 1), right);
        result.insertAll(right);
        break;
      }
    case LogicFormula::OP_AND:
      {
        TransitionSet left;
        computeTransitionSet(formula->getArg(nodeNr, 0), left);
        TransitionSet right;
        computeTransitionSet(formula->getArg(nodeNr, 1), right);
        result.conjoin(left, right);
        break;
      }
    default:
      {
        NatSet self;
        self.insert(nodeNr);
        result.insert(self, bddtrue);
        computeTransitions(nodeNr);
        break;
      }
    }
}

namespace
{
Bdd
propositionVariable(int propIndex, bool positive)
{
  BddSession::ensureNrVariables(propIndex + 1);
  return positive ? Bdd(bdd_ithvar(propIndex)) : Bdd(bdd_nithvar(propIndex));
}
}  // namespace

void
VeryWeakAlternatingAutomaton::computeTransitions(int nodeNr)
{
  if (!states[nodeNr].empty() || stopNow(stop, givenUp))
    return;
  const NatSet noStates;
  LogicFormula::Op op = formula->getOp(nodeNr);
  switch (op)
    {
    case LogicFormula::OP_PROP:
      states[nodeNr].insert(noStates, propositionVariable(formula->getPropIndex(nodeNr), true));
      return;
    case LogicFormula::OP_TRUE:
      states[nodeNr].insert(noStates, bddtrue);
      return;
    case LogicFormula::OP_FALSE:
      return;
    case LogicFormula::OP_NOT:
      states[nodeNr].insert(noStates, propositionVariable(formula->getPropIndex(formula->getArg(nodeNr, 0)), false));
      return;
    case LogicFormula::OP_NEXT:
      {
        // The set is filled through a temporary, since the recursion may
        // reach this node's entry of `states` again.
        TransitionSet result;
        // The operand is owed one step later, so its conjunctions become the next states: X p
        // yields {p} under true.
        computeTransitionSet(formula->getArg(nodeNr, 0), result);
        states[nodeNr] = result;
        return;
      }
    default:
      break;
    }
  int left = formula->getArg(nodeNr, 0);
  int right = formula->getArg(nodeNr, 1);
  computeTransitions(left);
  computeTransitions(right);
  TransitionSet result;
  switch (op)
    {
    case LogicFormula::OP_OR:
      result = states[left];
      result.insertAll(states[right]);
      break;
    case LogicFormula::OP_AND:
      result.conjoin(states[left], states[right]);
      break;
    case LogicFormula::OP_UNTIL:
      {
        // p U q is q now, or p now and the same until next. The product gives {self} under p;
        // adding the empty set under q trims that to p and not q.
        TransitionSet stay;
        NatSet self;
        self.insert(nodeNr);
        stay.insert(self, bddtrue);
        result.conjoin(states[left], stay);
        result.insertAll(states[right]);
        finalStates.append(nodeNr);
        break;
      }
    case LogicFormula::OP_RELEASE:
      {
        // p R q needs q in either case and stays unless p holds: {} under p and {self} under not
        // p, each joined with q.
        TransitionSet leftOrStay(states[left]);
        NatSet self;
        self.insert(nodeNr);
        leftOrStay.insert(self, bddtrue);
        result.conjoin(leftOrStay, states[right]);
        break;
      }
    default:
      break;
    }
  states[nodeNr] = result;
}

void
VeryWeakAlternatingAutomaton::renumberStates()
{
  int nrNodes = renaming.length();
  for (int i = 0; i < nrNodes; ++i)
    renaming[i] = -1;
  nrNewStates = 0;
  // Marking reads the old initial sets and states, so it has to finish before either is replaced.
  markReachable(initialStates);

  TransitionSet renamedInitial;
  renamedInitial.renumber(initialStates, renaming);
  initialStates = renamedInitial;

  Vector<TransitionSet> newStates(nrNewStates);
  for (int i = 0; i < nrNodes; ++i)
    {
      // States named by a reachable state's transitions are reachable too, so no -1 gets into the
      // new sets.
      int n = renaming[i];
      if (n != -1)
        newStates[n].renumber(states[i], renaming);
    }
  states.swap(newStates);

  Vector<int> newFinalStates;
  for (int f : finalStates)
    {
      int n = renaming[f];
      if (n != -1)
        newFinalStates.append(n);
    }
  finalStates.swap(newFinalStates);
}

void
VeryWeakAlternatingAutomaton::markReachable(const TransitionSet& transitionSet)
{
  for (const TransitionSet::Transition& t : transitionSet)
    {
      for (int s : t.first)
        {
          if (renaming[s] == -1)
            {
              // The number is given before the descent, which ends the recursion at a state that
              // leads back to itself, as an until can.
              renaming[s] = nrNewStates++;
              markReachable(states[s]);
            }
        }
    }
}

bool
VeryWeakAlternatingAutomaton::satisfiesFinal(const NatSet& nextStates, const Bdd& label, int finalState) const
{
  if (!nextStates.contains(finalState))
    return true;
  // The state is still owed, but passes if it could have left itself: one of its transitions
  // avoids it, asks for nothing beyond nextStates and has a label implied by the given one. For p
  // U q a label q passes through the empty set, while p and not q does not.
  for (const TransitionSet::Transition& t : states[finalState])
    {
      if (!t.first.contains(finalState) && nextStates.containsAll(t.first) &&
          Bdd(bdd_imp(label, t.second)).isTrue())
        return true;
    }
  return false;
}

void
VeryWeakAlternatingAutomaton::computeFairnessSet(const NatSet& nextStates, const Bdd& label, NatSet& fairnessSet) const
{
  int nrFinalStates = finalStates.length();
  for (int i = 0; i < nrFinalStates; ++i)
    {
      if (satisfiesFinal(nextStates, label, finalStates[i]))
        fairnessSet.insert(i);
    }
}

void
VeryWeakAlternatingAutomaton::dump(std::ostream& s) const
{
  s << "begin{VeryWeakAlternatingAutomaton}\n";
  int nrStates = states.length();
  for (int i = 0; i < nrStates; ++i)
    {
      s << "state " << i;
      // finalStates follows the order of construction, not of state numbers, so it is searched for
      // each state.
      for (int f : finalStates)
        {
          if (f == i)
            {
              s << "\tfinal";
              break;
            }
        }
      s << '\n';
      states[i].dump(s, 0);
      s << '\n';
    }
  s << "initial state conjunctions\n";
  initialStates.dump(s, 0);
  s << "end{VeryWeakAlternatingAutomaton}\n";
}
