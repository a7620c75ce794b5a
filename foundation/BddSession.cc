// Counted start and stop of the BDD library, and its process-wide hooks.
#include "foundation/BddSession.hh"

#include "foundation/Diagnostics.hh"

int BddSession::nrSessions = 0;
bddPair* BddSession::variablePair = nullptr;

BddSession::BddSession()
{
  if (nrSessions == 0)
    startLibrary();
  ++nrSessions;
}

BddSession::BddSession(const BddSession&)
  : BddSession()
{
}

BddSession::~BddSession()
{
  if (--nrSessions == 0)
    {
      if (variablePair != nullptr)
        {
          bdd_freepair(variablePair);
          variablePair = nullptr;
        }
      bdd_done();
    }
}

void
BddSession::startLibrary()
{
  bdd_init(INITIAL_NODES, CACHE_SIZE);
  bdd_setvarnum(INITIAL_VARIABLES);
  bdd_gbc_hook(quietCollection);
  bdd_error_hook(reportLibraryError);
}

void
BddSession::quietCollection(int, bddGbcStat*)
{
  // The library would otherwise print a line at every collection.
}

void
BddSession::reportLibraryError(int errorCode)
{
  // Before the interpreter installs its handler, errors are left to the
  // library's own error result.
  if (internalErrorHandlerSlot != nullptr)
    internalErrorHandlerSlot(errorCode);
}

bddPair*
BddSession::getVariablePair()
{
  if (variablePair == nullptr)
    variablePair = bdd_newpair();
  return variablePair;
}

void
BddSession::ensureNrVariables(int nrVariables)
{
  if (bdd_varnum() < nrVariables)
    {
      if (variablePair != nullptr)
        {
          bdd_freepair(variablePair);
          variablePair = nullptr;
        }
      bdd_setvarnum(nrVariables);
    }
}
