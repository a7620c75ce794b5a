// The search behind srewrite: every term that a strategy can produce from
// a term, one per call, each reported once, with all alternatives explored
// fairly.
//
// The search is the root of a tree of tasks whose leaves are processes
// (StrategicTask, StrategicProcess); all processes form one ring, run one
// step each in turn. Terms are hash-consed here, so that a state of the
// search is a pair of ints (dag index, continuation stack id), and a
// result is a state (dag, EMPTY_STACK) of the search's own task, which
// remembers it: each distinct result term is reported once.
//
// Invariant: the ring of processes is empty exactly when `exhausted` is
// set; `nextToRun` is the process to run next. Every count of the work
// done ends up in the initial context, whose root is the reduced start
// term. Between steps every dag the search still needs is held by the
// hash-cons set, a context or a strategy, so the collector runs there.
#ifndef QUIVE_STRATEGIES_STRATEGIC_SEARCH_HH
#define QUIVE_STRATEGIES_STRATEGIC_SEARCH_HH

#include "core/CacheableState.hh"
#include "core/memory/HashConsSet.hh"
#include "strategies/StrategicTask.hh"
#include "strategies/StrategyStackManager.hh"

class DagNode;
class RewritingContext;
class StrategicProcess;
class StrategyExpression;

class StrategicSearch : public CacheableState,
                        public HashConsSet,
                        public StrategyStackManager,
                        public StrategicTask
{
public:
  // Takes both over; the initial term must be reduced already.
  StrategicSearch(RewritingContext* initial, StrategyExpression* strategy);
  ~StrategicSearch() override;

  // The next result, or null when there is none left or the computation
  // was aborted.
  DagNode* findNextSolution();

  RewritingContext* getContext() const { return initial; }
  StrategyExpression* getStrategy() const { return strategy; }
  DagNode* getCanonical(int dagIndex) const { return canonicalAt(dagIndex); }
  bool isExhausted() const { return exhausted; }

  bool executionSucceeded(int dagIndex, StrategicProcess* reporter) override;
  bool executionsExhausted(StrategicProcess* last) override;

private:
  RewritingContext* const initial;
  StrategyExpression* const strategy;
  StrategicProcess* nextToRun;
  bool exhausted;
  int solutionIndex;
};

#endif
