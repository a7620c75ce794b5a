// Installs every library's start-up services; see Registration.hh.
#include "interpreter/Registration.hh"

#include "search/StateTransitionGraph.hh"

void
registerAllSubsystems()
{
  // Rewrite conditions explore their successors through the state graph.
  StateTransitionGraph::registerGraphOperations();
}
