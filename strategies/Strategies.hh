// The strategy language's front door: the classes other libraries may use.
//
// Strategy expressions are trees of seven classes, built by the mixfix
// parser and printed by the mixfix printer. A StrategicSearch lists the
// terms a strategy produces from a reduced term, one per call:
//
//   Vector<Term*> none;
//   Vector<StrategyExpression*> noStrategies;
//   StrategyExpression* r = new ApplicationStrategy(Token::encode("r"), none, none, noStrategies);
//   StrategicSearch search(context, new IterationStrategy(r, true));   // r *
//   while (DagNode* d = search.findNextSolution())
//     ...                                  // each result once
//
// The search takes the context and the strategy over; the context's root
// must be reduced and its counters receive every rewrite of the search.
// Public: StrategyExpression and its seven kinds (TrivialStrategy,
// ApplicationStrategy, ConcatenationStrategy, UnionStrategy,
// IterationStrategy, BranchStrategy, TestStrategy), StrategicSearch. The
// stacks, tasks and processes are private to this folder.
#ifndef QUIVE_STRATEGIES_STRATEGIES_HH
#define QUIVE_STRATEGIES_STRATEGIES_HH

#include "strategies/ApplicationStrategy.hh"
#include "strategies/BranchStrategy.hh"
#include "strategies/ConcatenationStrategy.hh"
#include "strategies/IterationStrategy.hh"
#include "strategies/StrategicSearch.hh"
#include "strategies/TestStrategy.hh"
#include "strategies/TrivialStrategy.hh"
#include "strategies/UnionStrategy.hh"

#endif
