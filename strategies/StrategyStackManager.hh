// The continuations of one strategic search: stacks of strategies that
// share their tails, each represented by an int id.
//
// Invariant: id 0 (EMPTY_STACK) is the empty stack; every other entry is a
// strategy on top of the stack `rest`, whose id is smaller. No two entries
// have the same (strategy, rest) pair, so each distinct stack has exactly
// one id and two continuations are equal exactly when their ids are.
// Strategies are compared by identity. The stacks that push onto one stack
// form a list from its firstExtension through nextExtension, most recent
// first; entries are never removed, and only those two links change.
#ifndef QUIVE_STRATEGIES_STRATEGY_STACK_MANAGER_HH
#define QUIVE_STRATEGIES_STRATEGY_STACK_MANAGER_HH

#include "foundation/Vector.hh"

class StrategyExpression;

class StrategyStackManager
{
public:
  static constexpr int EMPTY_STACK = 0;

  StrategyStackManager();

  // The id of the stack with `strategy` on top of `stack`.
  int push(int stack, StrategyExpression* strategy);
  // The strategy on top of a non-empty stack, and the stack below it.
  StrategyExpression* top(int stack) const { return entries[stack].strategy; }
  int pop(int stack) const { return entries[stack].rest; }
  int getNrStacks() const { return entries.length(); }

private:
  struct Entry
  {
    StrategyExpression* strategy;
    int rest;
    int firstExtension;
    int nextExtension;
  };

  Vector<Entry> entries;
};

#endif
