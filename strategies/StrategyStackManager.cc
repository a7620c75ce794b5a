// Continuation stacks with shared tails.
#include "strategies/StrategyStackManager.hh"

StrategyStackManager::StrategyStackManager()
{
  entries.append({nullptr, -1, -1, -1});
}

int
StrategyStackManager::push(int stack, StrategyExpression* strategy)
{
  for (int i = entries[stack].firstExtension; i != -1; i = entries[i].nextExtension)
    {
      if (entries[i].strategy == strategy)
        return i;
    }
  int id = entries.length();
  // Pushing A and then B onto stack 0 gives ids 1 and 2: entry 2 links to 1, and 0's list starts
  // at 2. Pushing A again returns 1.
  entries.append({strategy, stack, -1, entries[stack].firstExtension});
  entries[stack].firstExtension = id;
  return id;
}
