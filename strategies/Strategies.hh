// The strategy language's front door: the classes other libraries may use.
//
// Strategy expressions are trees of seven classes, built by the mixfix
// parser and printed by the mixfix printer. A StrategicSearch lists the
// terms a strategy produces from a reduced term, one per call, each result
// once. The search takes the context and the strategy over; the context's
// root must be reduced and its counters receive every rewrite of the
// search.
//
// Example (compiled by the front-door test):
//
//   Module* module = new Module(Token::encode("STEPS"));
//   Sort* s = new Sort(Token::encode("S"));
//   module->insertSort(s);
//   module->closeSortSet();
//   Vector<Sort*> justS(1);
//   justS[0] = s;
//   FreeSymbol* constants[3];
//   for (int i = 0; i < 3; ++i)
//     {
//       constants[i] = FreeSymbol::createSymbol(Token::encode(i == 0 ? "a" : (i == 1 ? "b" : "c")), 0);
//       module->insertSymbol(constants[i]);
//       constants[i]->addOpDeclaration(justS, true);
//     }
//   module->closeSignature();
//   module->closeFixUps();
//   int r = Token::encode("r");
//   auto constant = [&](int i) { return constants[i]->createTerm(Vector<Term*>()); };
//   module->insertRule(new Rule(r, constant(0), constant(1)));  // r : a => b
//   module->insertRule(new Rule(r, constant(1), constant(2)));  // r : b => c
//   module->closeTheory();
//   RewritingContext* context = new RewritingContext(constants[0]->createDagNode(Vector<DagNode*>()));
//   context->reduce();
//   Vector<Term*> none;
//   Vector<StrategyExpression*> noStrategies;
//   StrategyExpression* rOnce = new ApplicationStrategy(r, none, none, noStrategies);
//   StrategicSearch search(context, new IterationStrategy(rOnce, true));  // r *
//   std::string results;
//   while (DagNode* d = search.findNextSolution())
//     results += Token::name(d->symbol()->id());
//   EXPECT_EQ(results, "abc");
//   delete module;
//
// Public: StrategyExpression and its seven kinds (TrivialStrategy,
// ApplicationStrategy, ConcatenationStrategy, UnionStrategy,
// IterationStrategy, BranchStrategy, TestStrategy), StrategicSearch.
//
// Private to this folder: ApplicationProcess, BranchTask,
// DecompositionProcess, MatchProcess, PendingRewrite, RewriteTask,
// SeenStateSet, SharedRewriteSearchState, SmallObjectPool,
// StrategicExecution, StrategicProcess, StrategicTask, StrategyStackManager.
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
