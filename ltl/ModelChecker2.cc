// The nested depth-first search, on an explicit stack of frames.
#include "ltl/ModelChecker2.hh"

#include <deque>
#include <iostream>

#include "foundation/Diagnostics.hh"

// Searches the product of a system and a property automaton for an accepting cycle, with both
// depth-first phases sharing one loop over a stack of frames. A frame tries the transitions of its
// property state whose labels hold in its system state; each one chosen gives a product state,
// whose system successors are then pushed as new frames. When a first-phase frame has finished
// with an accepting target, the same frame starts the second phase from it. The seen sets in
// productStates persist over all initial property states, and once a cycle closes, the stack
// itself holds the counterexample.
ModelChecker2::ModelChecker2(System& system, const LogicFormula& formula, int top, const StopTest* stop)
  : system(system),
    propertyAutomaton(&formula, top, stop),
    cycleSystemState(-1),
    cyclePropertyState(-1),
    stop(stop),
    givenUp(propertyAutomaton.wasGivenUp())
{
  if (verboseEnabled && !givenUp)
    {
      std::cout << TermAttribute(TermAttribute::CYAN) << "ModelChecker: Property automaton has "
                << propertyAutomaton.getNrStates() << " states." << TermAttribute(TermAttribute::RESET) << std::endl;
    }
}

ModelChecker2::StateSet&
ModelChecker2::stateSet(int systemState)
{
  // State numbers may arrive with gaps: asking for state 5 when three entries exist extends the
  // vector to six.
  if (systemState >= productStates.length())
    productStates.expandTo(systemState + 1);
  return productStates[systemState];
}

// Follows the label's diagram from its root, testing each proposition it
// depends on at most once per system state. The label is held by the
// property automaton, which keeps every node below its root alive.
bool
ModelChecker2::checkTransitionLabel(int systemState, const Bdd& label)
{
  // These are BuDDy's fixed numbers for the two terminal nodes. For a label requiring proposition
  // 0 and the negation of proposition 1, a state where 0 is false reaches FALSE_NODE at once, and
  // proposition 1 is never tested there.
  constexpr BDD FALSE_NODE = 0;
  constexpr BDD TRUE_NODE = 1;
  BDD node = label.id();
  for (;;)
    {
      if (node == TRUE_NODE)
        return true;
      if (node == FALSE_NODE)
        return false;
      int variable = bdd_var(node);
      StateSet& s = productStates[systemState];
      bool value;
      if (s.testedPropositions.contains(variable))
        value = s.trueProposition.contains(variable);
      else
        {
          s.testedPropositions.insert(variable);
          value = system.testProposition(systemState, variable);
          if (value)
            productStates[systemState].trueProposition.insert(variable);
        }
      node = value ? bdd_high(node) : bdd_low(node);
    }
}

void
ModelChecker2::pushFrame(int systemState, int propertyState, int kind)
{
  // Makes the entry for this system state, which checkTransitionLabel and the search loop then
  // index directly without a bounds check of their own.
  stateSet(systemState);
  // The append may move the frames, so a caller must not use its Frame reference after this call;
  // both phases go straight on to the next round of the loop.
  stack.append(Frame{systemState,
                     propertyState,
                     propertyAutomaton.getTransitions(propertyState).begin(),
                     -1,
                     0,
                     kind});
}

bool
ModelChecker2::searchForCounterexample()
{
  if (givenUp)
    return false;
  stateSet(0);
  // The stop test is asked every so many steps: a step is cheap.
  unsigned int steps = 0;
  for (int q : propertyAutomaton.getInitialStates())
    {
      pushFrame(0, q, FIRST_PHASE);
      while (!stack.empty())
        {
          if ((++steps & 255) == 0 && stopNow(stop, givenUp))
            return false;
          int top = stack.length() - 1;
          Frame& f = stack[top];
          int s = f.systemState;
          // A second-phase frame has no clean-up to do when a target is finished: it drops the
          // target and tries the next transition.
          if (f.kind == SECOND_PHASE)
            {
              if (f.target != -1)
                {
                  int next = system.successor(s, f.successorIndex++);
                  if (next != -1)
                    {
                      int target = f.target;
                      pushFrame(next, target, SECOND_PHASE);
                    }
                  else
                    f.target = -1;
                  continue;
                }
              // The next transition of the property state whose label
              // holds here.
              const BuchiAutomaton2::TransitionMap& transitions = propertyAutomaton.getTransitions(f.propertyState);
              bool descend = false;
              while (f.next != transitions.end())
                {
                  int target = f.next->first;
                  const Bdd& label = f.next->second;
                  // Advanced before the label is tested, so that the frame resumes with the
                  // following transition when control comes back to it.
                  ++f.next;
                  if (!checkTransitionLabel(s, label))
                    continue;
                  StateSet& here = productStates[s];
                  // This test must precede the one on dfs2Seen: the product state the second phase
                  // started from is already in that set, and a cycle leading back to it would
                  // otherwise be missed.
                  if (here.onDfs1Stack.contains(target))
                    {
                      cycleSystemState = s;
                      cyclePropertyState = target;
                      recordCounterexample();
                      return true;
                    }
                  if (!here.dfs2Seen.contains(target))
                    {
                      here.dfs2Seen.insert(target);
                      f.target = target;
                      f.successorIndex = 0;
                      descend = true;
                      break;
                    }
                }
              if (!descend)
                stack.contractTo(top);
              continue;
            }
          if (f.target != -1)
            {
              int next = system.successor(s, f.successorIndex++);
              if (next != -1)
                {
                  int target = f.target;
                  // A frame in STARTING_SECOND keeps its kind and pushes SECOND_PHASE frames, so
                  // it still counts as first phase when the counterexample is read off the stack.
                  pushFrame(next, target, f.kind == FIRST_PHASE ? FIRST_PHASE : SECOND_PHASE);
                  continue;
                }
              if (f.kind == FIRST_PHASE && propertyAutomaton.isAccepting(f.target))
                {
                  // Every successor is done: the second phase starts here.
                  productStates[s].dfs2Seen.insert(f.target);
                  // The successors are asked for again from index 0, this time for the second
                  // phase. The target stays in onDfs1Stack meanwhile, so a path back to it closes
                  // a cycle.
                  f.kind = STARTING_SECOND;
                  f.successorIndex = 0;
                  continue;
                }
              // Reached when the first phase is done with a target that is not accepting, or when
              // the second phase from an accepting one found no cycle. Only now does the product
              // state leave the first phase's stack.
              productStates[s].onDfs1Stack.subtract(f.target);
              f.kind = FIRST_PHASE;
              f.target = -1;
            }
          const BuchiAutomaton2::TransitionMap& transitions = propertyAutomaton.getTransitions(f.propertyState);
          bool descend = false;
          while (f.next != transitions.end())
            {
              int target = f.next->first;
              const Bdd& label = f.next->second;
              ++f.next;
              if (!checkTransitionLabel(s, label))
                continue;
              StateSet& here = productStates[s];
              if (here.dfs1Seen.contains(target))
                continue;
              here.onDfs1Stack.insert(target);
              here.dfs1Seen.insert(target);
              f.target = target;
              f.successorIndex = 0;
              descend = true;
              break;
            }
          if (!descend)
            stack.contractTo(top);
        }
    }
  return false;
}

void
ModelChecker2::recordCounterexample()
{
  std::deque<int> path;
  // The top frame is skipped because its system state is the one where the cycle closes, which is
  // found again further down. For system states 0, 1, 2, 1 from the bottom, closing at 1, the walk
  // collects 2 and 1, stores the cycle 1, 2 and leaves 0 as the lead-in.
  for (int i = stack.length() - 2; i >= 0; --i)
    {
      const Frame& f = stack[i];
      path.push_front(f.systemState);
      // At most one frame matches, since dfs1Seen lets the first phase choose a product state only
      // once. Frames above it form the cycle together with it, and those below it form the
      // lead-in.
      if (f.kind != SECOND_PHASE && f.systemState == cycleSystemState && f.target == cyclePropertyState)
        {
          cycleStates = Vector<int>();
          for (int s : path)
            cycleStates.append(s);
          path.clear();
        }
    }
  pathToCycle = Vector<int>();
  for (int s : path)
    pathToCycle.append(s);
}
