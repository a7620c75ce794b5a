// Construction of the generalised Buchi automaton from the alternating
// automaton, merging of equal states and the component analysis that
// simplifies it.
#include "ltl/GenBuchiAutomaton.hh"

#include <ostream>
#include <set>

#include "ltl/VeryWeakAlternatingAutomaton.hh"

// Expands conjunctions of alternating states depth first into numbered states, then shrinks the
// result by merging states with equal maps and removing dead components and surplus fairness
// conditions. Transition maps and fairness sets sit in indexed sets, so they are shared and
// referred to by number. The alternating automaton and the conjunctions serve construction only
// and are released at its end. Simplification clears the component tables it has used, so
// component queries after it need a new findComponents call.
GenBuchiAutomaton::GenBuchiAutomaton(const LogicFormula* formula, int top, const StopTest* stop)
  : fairnessCount(0),
    vwaa(new VeryWeakAlternatingAutomaton(formula, top, stop)),
    traversalCount(0),
    componentCount(0),
    stop(stop)
{
  givenUp = vwaa->wasGivenUp();
  fairnessCount = vwaa->getNrFinalStates();
  for (int i = 0; i < fairnessCount; ++i)
    allConditions.insert(i);
  for (const TransitionSet::Transition& t : vwaa->getInitialStates())
    {
      if (givenUp)
        break;
      int s = newState(t.first);
      initialStates.insert(s);
      generateState(s);
    }
  states = IndexedSet<NatSet>();
  delete vwaa;
  vwaa = nullptr;
}

GenBuchiAutomaton::~GenBuchiAutomaton()
{
  delete vwaa;
}

int
GenBuchiAutomaton::newState(const NatSet& stateSet)
{
  int s = states.insert(stateSet);
  // A number equal to the current length means the conjunction is new, and -1 marks it as not yet
  // expanded. A known conjunction gets its old number.
  if (s == stateMap.length())
    stateMap.append(-1);
  return s;
}

void
GenBuchiAutomaton::generateState(int stateNr)
{
  if (stateMap[stateNr] != -1 || stopNow(stop, givenUp))
    return;
  const NatSet stateSet = states.value(stateNr);
  TransitionMap map;
  if (stateSet.empty())
    {
      // No obligation is left: the state loops on itself and satisfies
      // every condition.
      map.emplace(Key(stateNr, fairnessSets.insert(allConditions)), bddtrue);
      stateMap[stateNr] = transitionMaps.insert(map);
      return;
    }
  typedef std::set<std::pair<NatSet, Bdd>, CombinedLess> Combination;
  Combination combination;
  auto member = stateSet.begin();
  for (const TransitionSet::Transition& t : vwaa->getTransitionSet(*member))
    combination.emplace(t.first, t.second);
  // Each further member multiplies in its transitions: next states are united, labels conjoined,
  // contradictory pairs dropped. With 2 choices so far and 3 for this member, at most 6
  // combinations remain. If none is left, the state gets an empty map and no run continues from
  // it.
  for (++member; member != stateSet.end(); ++member)
    {
      // The combinations of one state may be many.
      if (stopNow(stop, givenUp))
        return;
      Combination product;
      for (const auto& x : combination)
        {
          for (const TransitionSet::Transition& y : vwaa->getTransitionSet(*member))
            {
              Bdd label = x.second & y.second;
              if (label.isFalse())
                continue;
              NatSet nextStates(x.first);
              nextStates.insertAll(y.first);
              product.emplace(nextStates, label);
            }
        }
      combination.swap(product);
    }
  for (const auto& c : combination)
    {
      NatSet fairnessSet;
      vwaa->computeFairnessSet(c.first, c.second, fairnessSet);
      int target = newState(c.first);
      insertTransition(map, Key(target, fairnessSets.insert(fairnessSet)), c.second);
    }
  // The index is stored before the recursion, so a cycle back to this state finds it done and
  // stops.
  stateMap[stateNr] = transitionMaps.insert(map);
  for (const auto& t : map)
    generateState(t.first.first);
}

// Construction-time insertion: a transition that asks no more states and
// satisfies no fewer conditions than another takes over the valuations
// they share.
void
GenBuchiAutomaton::insertTransition(TransitionMap& map, const Key& key, Bdd label)
{
  const NatSet& newStates = states.value(key.first);
  const NatSet& newFairness = fairnessSets.value(key.second);
  TransitionMap::iterator equal = map.end();
  for (auto i = map.begin(); i != map.end();)
    {
      auto current = i++;
      if (current->first == key)
        {
          equal = current;
          continue;
        }
      const NatSet& presentStates = states.value(current->first.first);
      const NatSet& presentFairness = fairnessSets.value(current->first.second);
      // The new transition is at least as good, so the present one keeps only valuations outside
      // the new label: present label a and new label a & b leave a & !b.
      if (presentStates.containsAll(newStates) && newFairness.containsAll(presentFairness))
        {
          current->second &= !label;
          if (current->second.isFalse())
            map.erase(current);
        }
      else if (newStates.containsAll(presentStates) && presentFairness.containsAll(newFairness))
        {
          label &= !current->second;
          // Valuations already taken from other transitions are not lost by returning here:
          // whatever covers the new transition also covers, by transitivity, the ones it weakened.
          if (label.isFalse())
            return;
        }
    }
  if (equal != map.end())
    equal->second |= label;
  else
    map.emplace(key, label);
}

// Insertion once states are plain numbers: only transitions to the same
// target are compared, by their fairness sets.
void
GenBuchiAutomaton::insertRemappedTransition(TransitionMap& map, const Key& key, Bdd label)
{
  const NatSet& newFairness = fairnessSets.value(key.second);
  TransitionMap::iterator equal = map.end();
  // Index -1 sorts before every real fairness index, so the loop visits just the keys with this
  // target, which lie next to each other.
  for (auto i = map.lower_bound(Key(key.first, -1)); i != map.end() && i->first.first == key.first;)
    {
      auto current = i++;
      if (current->first.second == key.second)
        {
          equal = current;
          continue;
        }
      const NatSet& presentFairness = fairnessSets.value(current->first.second);
      // The larger fairness set wins the shared valuations: a new {0, 1} with label a leaves a
      // present {0} with label a nothing, and that one is erased.
      if (newFairness.containsAll(presentFairness))
        {
          current->second &= !label;
          if (current->second.isFalse())
            map.erase(current);
        }
      else if (presentFairness.containsAll(newFairness))
        {
          label &= !current->second;
          if (label.isFalse())
            return;
        }
    }
  if (equal != map.end())
    equal->second |= label;
  else
    map.emplace(key, label);
}

// States with equal maps become one state named by the map's index: if states 0 and 2 both use map
// 1, both turn into state 1. Renaming targets can make further maps equal, so one pass may not be
// enough.
void
GenBuchiAutomaton::collapseStates()
{
  NatSet newInitialStates;
  for (int s : initialStates)
    newInitialStates.insert(stateMap[s]);
  int nrMaps = transitionMaps.size();
  Vector<int> newStateMap(nrMaps);
  IndexedSet<TransitionMap> newTransitionMaps;
  for (int i = 0; i < nrMaps; ++i)
    {
      TransitionMap remapped;
      for (const auto& t : transitionMaps.value(i))
        insertRemappedTransition(remapped, Key(stateMap[t.first.first], t.first.second), t.second);
      newStateMap[i] = newTransitionMaps.insert(remapped);
    }
  initialStates = newInitialStates;
  stateMap.swap(newStateMap);
  transitionMaps = newTransitionMaps;
}

void
GenBuchiAutomaton::collapseToFixedPoint()
{
  while (transitionMaps.size() < stateMap.length() && !stopNow(stop, givenUp))
    collapseStates();
}

void
GenBuchiAutomaton::shrink()
{
  if (givenUp)
    return;
  collapseToFixedPoint();
  if (givenUp)
    return;
  simplifyComponents();
  // Dropping states, transitions and conditions can make maps equal that differed before.
  collapseToFixedPoint();
}

void
GenBuchiAutomaton::findComponents()
{
  int nrStates = stateMap.length();
  stateInfo = Vector<StateInfo>(nrStates);
  for (StateInfo& i : stateInfo)
    i = StateInfo{0, 0};
  traversalCount = 0;
  componentCount = 0;
  for (int s : initialStates)
    {
      if (stateInfo[s].traversalNumber == 0)
        strongConnect(s);
    }
  // The members of each component, in ascending order.
  Vector<Vector<int>> members(componentCount);
  for (int s = 0; s < nrStates; ++s)
    {
      if (stateInfo[s].traversalNumber == DONE)
        members[stateInfo[s].componentNumber].append(s);
    }
  componentInfo = Vector<ComponentInfo>(componentCount);
  neededConditions.makeEmpty();
  // Ascending order matters: a status depends on the statuses of successor components, whose
  // numbers are smaller.
  for (int c = 0; c < componentCount; ++c)
    analyseComponent(c, members[c]);
}

// Tarjan's algorithm. The result is the lowest traversal number found from v through states still
// on the stack; when it is v's own, v and everything above it on the stack form a component.
int
GenBuchiAutomaton::strongConnect(int v)
{
  sccStack.push_back(v);
  int number = ++traversalCount;
  stateInfo[v].traversalNumber = number;
  int low = number;
  for (const auto& t : getTransitions(v))
    {
      int target = t.first.first;
      int targetLow = stateInfo[target].traversalNumber;
      if (targetLow == 0)
        targetLow = strongConnect(target);
      // DONE is the largest int, so a target in a finished component cannot lower the result.
      if (targetLow < low)
        low = targetLow;
    }
  if (low != number)
    return low;
  for (;;)
    {
      int w = sccStack.back();
      sccStack.pop_back();
      stateInfo[w].traversalNumber = DONE;
      stateInfo[w].componentNumber = componentCount;
      if (w == v)
        break;
    }
  ++componentCount;
  return low;
}

void
GenBuchiAutomaton::analyseComponent(int component, const Vector<int>& members)
{
  Vector<NatSet> mask(fairnessCount);
  for (NatSet& m : mask)
    m = allConditions;
  NatSet seen;
  bool internal = false;
  bool liveExit = false;
  for (int s : members)
    {
      for (const auto& t : getTransitions(s))
        {
          int targetComponent = stateInfo[t.first.first].componentNumber;
          if (targetComponent == component)
            {
              internal = true;
              const NatSet& fairness = fairnessSets.value(t.first.second);
              seen.insertAll(fairness);
              // What remains in mask[j] is found on every internal transition that satisfies j:
              // transitions {0, 1} and {0, 1, 2} give mask[0] = {0, 1}.
              for (int j : fairness)
                mask[j].intersect(fairness);
            }
          else if (componentInfo[targetComponent].status != STATUS_DEAD)
            liveExit = true;
        }
    }
  ComponentInfo& info = componentInfo[component];
  // A single state without a loop is not fair even when there are no conditions at all, hence the
  // test for an internal transition.
  if (internal && seen == allConditions)
    {
      info.status = STATUS_FAIR;
      for (int j = 0; j < fairnessCount; ++j)
        {
          // Skipping redundant conditions keeps one of a group that imply each other: if 0 and 1
          // only occur together, 0 marks 1, and 1 must not mark 0 in turn.
          if (!info.redundant.contains(j))
            {
              NatSet implied(mask[j]);
              implied.subtract(j);
              info.redundant.insertAll(implied);
            }
        }
      NatSet needed(allConditions);
      needed.subtractAll(info.redundant);
      neededConditions.insertAll(needed);
    }
  else
    info.status = liveExit ? STATUS_TRANSIENT : STATUS_DEAD;
}

void
GenBuchiAutomaton::simplifyComponents()
{
  findComponents();
  int nrStates = stateMap.length();
  Vector<int> liveNumber(nrStates);
  int nrLive = 0;
  for (int s = 0; s < nrStates; ++s)
    {
      // States no initial state reaches have no component; they are
      // dropped with the dead ones.
      bool live = stateInfo[s].traversalNumber == DONE &&
                  componentInfo[stateInfo[s].componentNumber].status != STATUS_DEAD;
      // Live states are numbered without gaps: if only 0 and 2 of three states are live, they
      // become 0 and 1.
      liveNumber[s] = live ? nrLive++ : -1;
    }
  Vector<int> conditionNumber(fairnessCount);
  int nrNeeded = 0;
  for (int j = 0; j < fairnessCount; ++j)
    conditionNumber[j] = neededConditions.contains(j) ? nrNeeded++ : -1;

  IndexedSet<NatSet> oldFairnessSets;
  // The transitions still hold old indices, while insertRemappedTransition looks up new ones in
  // fairnessSets, so both sets are needed during the rebuild.
  oldFairnessSets = fairnessSets;
  fairnessSets = IndexedSet<NatSet>();
  int emptySet = -1;
  Vector<int> newStateMap(nrLive);
  IndexedSet<TransitionMap> newTransitionMaps;
  for (int s = 0; s < nrStates; ++s)
    {
      if (liveNumber[s] == -1)
        continue;
      int component = stateInfo[s].componentNumber;
      const ComponentInfo& info = componentInfo[component];
      TransitionMap map;
      for (const auto& t : getTransitions(s))
        {
          int target = t.first.first;
          int newTarget = liveNumber[target];
          if (newTarget == -1)
            continue;
          int fairnessIndex;
          if (info.status == STATUS_FAIR && stateInfo[target].componentNumber == component)
            {
              NatSet kept(oldFairnessSets.value(t.first.second));
              // A condition redundant here may be needed by another component and so survive.
              // Adding it to every internal transition changes no acceptance, since a condition
              // that implies it must be met infinitely often anyway.
              kept.insertAll(info.redundant);
              NatSet renumbered;
              for (int j : kept)
                {
                  if (conditionNumber[j] != -1)
                    renumbered.insert(conditionNumber[j]);
                }
              fairnessIndex = fairnessSets.insert(renumbered);
            }
          else
            {
              // An accepting run changes component finitely often and leaves every transient one
              // for good, so conditions met on these transitions cannot matter.
              if (emptySet == -1)
                emptySet = fairnessSets.insert(NatSet());
              fairnessIndex = emptySet;
            }
          insertRemappedTransition(map, Key(newTarget, fairnessIndex), t.second);
        }
      newStateMap[liveNumber[s]] = newTransitionMaps.insert(map);
    }
  NatSet newInitialStates;
  for (int s : initialStates)
    {
      if (liveNumber[s] != -1)
        newInitialStates.insert(liveNumber[s]);
    }
  initialStates = newInitialStates;
  // The loop above reads the old stateMap and transitionMaps through getTransitions, so they are
  // replaced only now.
  stateMap.swap(newStateMap);
  transitionMaps = newTransitionMaps;
  fairnessCount = nrNeeded;
  allConditions.makeEmpty();
  for (int j = 0; j < fairnessCount; ++j)
    allConditions.insert(j);
  stateInfo = Vector<StateInfo>();
  componentInfo = Vector<ComponentInfo>();
}

void
GenBuchiAutomaton::dump(std::ostream& s) const
{
  s << "begin{GenBuchiAutomaton}\n";
  int nrStates = stateMap.length();
  for (int i = 0; i < nrStates; ++i)
    {
      int index = stateMap[i];
      s << "state " << i << "\t(" << index << ")\n";
      // A state left unexpanded by a stop request has no map to print.
      if (index != -1)
        {
          for (const auto& t : transitionMaps.value(index))
            s << t.first.first << '\t' << fairnessSets.value(t.first.second) << '\t' << t.second << '\n';
        }
      s << '\n';
    }
  s << "initial states: " << initialStates << "\n\nend{GenBuchiAutomaton}\n";
}
