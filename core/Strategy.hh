// A symbol's evaluation strategy in normal form.
//
// `strategy` lists argument numbers counted from 1 and 0 for a rewrite at
// the top, and always ends in 0. While `standardStrategy()` holds (every
// argument left to right, then the top, no memoisation) the vector and the
// eager and evaluated sets stay empty and every argument counts as eager
// and evaluated.
#ifndef QUIVE_CORE_STRATEGY_HH
#define QUIVE_CORE_STRATEGY_HH

#include "foundation/NatSet.hh"
#include "foundation/Vector.hh"

class Strategy
{
public:
  Strategy() : standardStrategyFlag(true), unevaluatedArgumentsFlag(false) {}

  void setStrategy(const Vector<int>& userStrategy, int nrArgs, bool memoFlag);
  virtual void setFrozen(const NatSet& frozen);

  bool standardStrategy() const { return standardStrategyFlag; }
  bool unevaluatedArguments() const { return unevaluatedArgumentsFlag; }
  const Vector<int>& getStrategy() const { return strategy; }
  const NatSet& getEager() const { return eager; }
  const NatSet& getEvaluated() const { return evaluated; }
  const NatSet& getFrozen() const { return frozen; }

  // Positions counted from 0.
  bool eagerArgument(int argNr) const { return standardStrategyFlag || eager.contains(argNr); }
  bool evaluatedArgument(int argNr) const { return standardStrategyFlag || evaluated.contains(argNr); }

protected:
  ~Strategy() = default;

private:
  bool standardStrategyFlag;
  bool unevaluatedArgumentsFlag;
  Vector<int> strategy;
  NatSet eager;
  NatSet evaluated;
  NatSet frozen;
};

#endif
