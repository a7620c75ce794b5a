// The search layer's front door: resumable searches over the positions of
// a dag and the states that rewriting reaches, search and match patterns,
// the fresh variables of unification, narrowing searches and variant
// searches.
//
// Example (compiled by the front-door test):
//
//   Module* module = new Module(Token::encode("M"));
//   Sort* s = new Sort(Token::encode("S"));
//   module->insertSort(s);
//   module->closeSortSet();
//   FreshVariableSource fresh(module);
//   EXPECT_STREQ(Token::name(fresh.makeFreshVariableName(0, 0)), "#1");
//   EXPECT_STREQ(Token::name(fresh.makeFreshVariableName(4, 1)), "%5");
//   Symbol* variable = fresh.getVariableSymbol(s);
//   EXPECT_EQ(fresh.getVariableSymbol(s), variable);
//   delete module;
//
// Public: StateTransitionGraph (registerGraphOperations() is called once
// at start-up), Pattern, PositionState, SearchState, MatchSearchState,
// RewriteSearchState, SequenceSearch, RewriteSequenceSearch,
// FreshVariableSource, NarrowingSequenceSearch and VariantSearch (and
// below them NarrowingUnificationProblem, NarrowingSearchState,
// VariantNarrowingSearchState, VariantFolder, UnifierFilter and
// SubsumptionPatterns).
#ifndef QUIVE_SEARCH_SEARCH_HH
#define QUIVE_SEARCH_SEARCH_HH

#include "search/FreshVariableSource.hh"
#include "search/MatchSearchState.hh"
#include "search/NarrowingSequenceSearch.hh"
#include "search/Pattern.hh"
#include "search/RewriteSequenceSearch.hh"
#include "search/StateTransitionGraph.hh"
#include "search/VariantSearch.hh"

#endif
