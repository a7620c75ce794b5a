// Installs every library's start-up services; see Registration.hh.
#include "interpreter/Registration.hh"

#include "builtins/Builtins.hh"
#include "mixfix/SymbolFactory.hh"
#include "search/StateTransitionGraph.hh"

void
registerAllSubsystems()
{
  // Rewrite conditions explore their successors through the state graph.
  StateTransitionGraph::registerGraphOperations();
  // Modules make their sort tests on demand.
  SymbolFactory::registerSortTests(
    [](int name, Sort* testedSort, Symbol* trueSymbol, Symbol* falseSymbol, bool eager) -> Symbol* {
      return new SortTestSymbol(name, testedSort, trueSymbol, falseSymbol, eager);
    });
}
