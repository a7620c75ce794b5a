// The accepting lasso search of the generalised Buchi automaton: a
// breadth-first search for a prefix into an accepting component, then a
// cycle inside it that satisfies every fairness condition, the prefix
// shortened where the cycle's end can absorb it.
#include <utility>

#include "ltl/GenBuchiAutomaton.hh"

bool
GenBuchiAutomaton::searchLasso(std::list<Bdd>& prefix, std::list<Bdd>& cycle)
{
  collapseToFixedPoint();
  if (givenUp)
    return false;
  findComponents();
  bool accepting = false;
  for (const ComponentInfo& c : componentInfo)
    {
      if (c.status == STATUS_FAIR)
        {
          accepting = true;
          break;
        }
    }
  if (!accepting)
    return false;
  prefix.clear();
  cycle.clear();
  int start = findPrefix(prefix);
  NatSet seen(componentInfo[stateInfo[start].componentNumber].redundant);
  int current = start;
  while (!(seen == allConditions))
    {
      std::list<Bdd> path;
      extendFairness(seen, current, path);
      cycle.splice(cycle.end(), path);
    }
  if (current != start || cycle.empty())
    {
      std::list<Bdd> path;
      closeCycle(current, start, path);
      cycle.splice(cycle.end(), path);
    }
  // A prefix step whose valuations the cycle's last step also allows is
  // taken into the cycle, which turns back by one step.
  while (!prefix.empty() && Bdd(bdd_imp(cycle.back(), prefix.back())).isTrue())
    {
      cycle.splice(cycle.begin(), cycle, std::prev(cycle.end()));
      prefix.pop_back();
    }
  return true;
}

void
GenBuchiAutomaton::pathTo(int stateNr, std::list<Bdd>& path) const
{
  for (int s = stateNr; parents[s].first != START; s = parents[s].first)
    path.push_front(parents[s].second);
}

int
GenBuchiAutomaton::findPrefix(std::list<Bdd>& prefix)
{
  int nrStates = stateMap.length();
  parents = Vector<std::pair<int, Bdd>>(nrStates);
  for (auto& p : parents)
    p.first = -1;
  std::deque<int> queue;
  for (int s : initialStates)
    {
      if (componentInfo[stateInfo[s].componentNumber].status == STATUS_FAIR)
        return s;
      parents[s].first = START;
      queue.push_back(s);
    }
  // An accepting component is reachable whenever one exists, since every
  // state was reached from an initial state.
  for (;;)
    {
      int s = queue.front();
      queue.pop_front();
      for (const auto& t : getTransitions(s))
        {
          int target = t.first.first;
          if (componentInfo[stateInfo[target].componentNumber].status == STATUS_FAIR)
            {
              pathTo(s, prefix);
              prefix.push_back(t.second);
              return target;
            }
          if (parents[target].first == -1)
            {
              parents[target] = {s, t.second};
              queue.push_back(target);
            }
        }
    }
}

void
GenBuchiAutomaton::extendFairness(NatSet& seen, int& current, std::list<Bdd>& path)
{
  int nrStates = stateMap.length();
  parents = Vector<std::pair<int, Bdd>>(nrStates);
  for (auto& p : parents)
    p.first = -1;
  int component = stateInfo[current].componentNumber;
  std::deque<int> queue;
  parents[current].first = START;
  queue.push_back(current);
  // Inside an accepting component every missing condition is satisfied by
  // some internal transition.
  for (;;)
    {
      int s = queue.front();
      queue.pop_front();
      for (const auto& t : getTransitions(s))
        {
          int target = t.first.first;
          if (stateInfo[target].componentNumber != component)
            continue;
          const NatSet& fairness = fairnessSets.value(t.first.second);
          if (!seen.containsAll(fairness))
            {
              seen.insertAll(fairness);
              current = target;
              pathTo(s, path);
              path.push_back(t.second);
              return;
            }
          if (parents[target].first == -1)
            {
              parents[target] = {s, t.second};
              queue.push_back(target);
            }
        }
    }
}

void
GenBuchiAutomaton::closeCycle(int from, int to, std::list<Bdd>& path)
{
  int nrStates = stateMap.length();
  parents = Vector<std::pair<int, Bdd>>(nrStates);
  for (auto& p : parents)
    p.first = -1;
  int component = stateInfo[from].componentNumber;
  std::deque<int> queue;
  parents[from].first = START;
  queue.push_back(from);
  // Every state of an accepting component lies on a cycle inside it.
  for (;;)
    {
      int s = queue.front();
      queue.pop_front();
      for (const auto& t : getTransitions(s))
        {
          int target = t.first.first;
          if (stateInfo[target].componentNumber != component)
            continue;
          if (target == to)
            {
              pathTo(s, path);
              path.push_back(t.second);
              return;
            }
          if (parents[target].first == -1)
            {
              parents[target] = {s, t.second};
              queue.push_back(target);
            }
        }
    }
}
