// Degeneralisation with a fairness counter and merging of states.
#include "ltl/BuchiAutomaton2.hh"

#include <ostream>

#include "ltl/GenBuchiAutomaton.hh"

// Shrinks a generalised automaton and unrolls it depth first into one copy of a state per counter
// value, where each reached copy gets an index into a table of shared transition maps. Merging
// passes then turn states into map indices until the number of states stops falling. A stop
// request skips the merging, which needs a map for every target.
BuchiAutomaton2::BuchiAutomaton2(const LogicFormula* formula, int top, const StopTest* stop)
  : nrGeneralisedStates(0),
    nrConditions(0),
    stop(stop)
{
  GenBuchiAutomaton generalised(formula, top, stop);
  generalised.shrink();
  givenUp = generalised.wasGivenUp();
  if (givenUp)
    return;
  nrGeneralisedStates = generalised.getNrStates();
  nrConditions = generalised.getFairnessCount();
  if (nrGeneralisedStates == 0)
    return;
  initialStates = generalised.getInitialStates();
  int nrStates = nrGeneralisedStates * (nrConditions + 1);
  stateMap = Vector<int>(nrStates);
  for (int& entry : stateMap)
    entry = -1;
  // Counter 0 leaves a number unchanged (s + 0 * g), so the generalised initial states serve here
  // directly.
  for (int s : initialStates)
    {
      if (stateMap[s] == -1)
        explore(generalised, s, 0);
    }
  if (givenUp)
    return;
  if (transitionMaps.size() < stateMap.length())
    {
      // Two states kept apart by a split go on sharing one map, so the map count may never reach
      // the state count. The loop therefore ends when a pass no longer lowers the number of
      // states.
      while (!stopNow(stop, givenUp))
        {
          int before = stateMap.length();
          collapseStates();
          if (stateMap.length() >= before)
            break;
        }
    }
}

void
BuchiAutomaton2::insertTransition(TransitionMap& map, int target, const Bdd& label)
{
  auto [position, inserted] = map.emplace(target, label);
  if (!inserted)
    position->second |= label;
}

void
BuchiAutomaton2::explore(const GenBuchiAutomaton& generalised, int stateNr, int counter)
{
  if (stopNow(stop, givenUp))
    return;
  int index = stateNr + counter * nrGeneralisedStates;
  // The mark differs from -1, so a cycle leading back here does not enter the state again before
  // its map is stored.
  stateMap[index] = EXPLORING;
  int base = counter == nrConditions ? 0 : counter;
  TransitionMap map;
  for (const auto& t : generalised.getTransitions(stateNr))
    {
      const NatSet& fairness = generalised.getFairnessSet(t.first.second);
      // Conditions count only in order: with k = 2, counter 0 and fairness {0, 1} lead to 2, while
      // {1} alone stays at 0.
      int next = base;
      while (fairness.contains(next))
        ++next;
      int target = t.first.first + next * nrGeneralisedStates;
      insertTransition(map, target, t.second);
      if (stateMap[target] == -1)
        explore(generalised, t.first.first, next);
    }
  stateMap[index] = transitionMaps.insert(map);
  if (counter == nrConditions)
    acceptingStates.insert(index);
}

bool
BuchiAutomaton2::hasNonAcceptingTarget(const TransitionMap& map) const
{
  for (const auto& t : map)
    {
      if (!acceptingStates.contains(t.first))
        return true;
    }
  return false;
}

// One merging pass: states become the indices of their maps, except that
// an accepting state whose map a non-accepting state shares gets a map
// number of its own unless every target of the map is accepting.
void
BuchiAutomaton2::collapseStates()
{
  int nrMaps = transitionMaps.size();
  int nrStates = stateMap.length();
  NatSet acceptingMaps;
  NatSet otherMaps;
  for (int s = 0; s < nrStates; ++s)
    {
      int m = stateMap[s];
      if (m == -1)
        continue;
      if (acceptingStates.contains(s))
        acceptingMaps.insert(m);
      else
        otherMaps.insert(m);
    }
  NatSet shared(acceptingMaps);
  shared.intersect(otherMaps);
  Vector<int> splitNumber(nrMaps);
  int nextNumber = nrMaps;
  // If all targets accept, merging is harmless: a run that passes here infinitely often meets
  // accepting targets infinitely often anyway. Otherwise the accepting states get a fresh number:
  // with 3 maps and map 1 split, they become state 3.
  for (int i = 0; i < nrMaps; ++i)
    splitNumber[i] = (shared.contains(i) && hasNonAcceptingTarget(transitionMaps.value(i))) ? nextNumber++ : -1;
  for (int s : acceptingStates)
    {
      int split = splitNumber[stateMap[s]];
      if (split != -1)
        stateMap[s] = split;
    }
  NatSet newInitialStates;
  for (int s : initialStates)
    {
      if (stateMap[s] != -1)
        newInitialStates.insert(stateMap[s]);
    }
  NatSet newAcceptingStates;
  for (int s : acceptingStates)
    {
      if (stateMap[s] != -1)
        newAcceptingStates.insert(stateMap[s]);
    }
  Vector<int> newStateMap(nextNumber);
  IndexedSet<TransitionMap> newTransitionMaps;
  for (int i = 0; i < nrMaps; ++i)
    {
      TransitionMap remapped;
      // This must follow the split above, so that targets get their final numbers. Targets that
      // became one state have their labels joined.
      for (const auto& t : transitionMaps.value(i))
        insertTransition(remapped, stateMap[t.first], t.second);
      int index = newTransitionMaps.insert(remapped);
      newStateMap[i] = index;
      if (splitNumber[i] != -1)
        newStateMap[splitNumber[i]] = index;
    }
  initialStates = newInitialStates;
  acceptingStates = newAcceptingStates;
  stateMap.swap(newStateMap);
  transitionMaps = newTransitionMaps;
}

void
BuchiAutomaton2::dump(std::ostream& s) const
{
  s << "begin{BuchiAutomaton2}\n";
  int nrStates = stateMap.length();
  for (int i = 0; i < nrStates; ++i)
    {
      s << "state " << i;
      if (acceptingStates.contains(i))
        s << "\taccepting";
      s << '\n';
      int index = stateMap[i];
      if (index != -1)
        {
          for (const auto& t : transitionMaps.value(index))
            s << t.first << '\t' << t.second << '\n';
        }
      s << '\n';
    }
  s << "initial states: " << initialStates << "\nend{BuchiAutomaton2}\n";
}
