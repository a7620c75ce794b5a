// The lifetime of the BDD library, which keeps one node table per process.
//
// Every object that keeps diagrams across its lifetime has a BddSession as a
// base, so that the library is running before its diagrams exist and after
// they are gone. The first session started initialises the library; the
// last one destroyed shuts it down. While some session is alive the library
// is running, its variable count is at least 10 and never shrinks, and the
// shared variable pair (if made) is sized for the current variable count.
#ifndef QUIVE_FOUNDATION_BDD_SESSION_HH
#define QUIVE_FOUNDATION_BDD_SESSION_HH

#include <bdd.h>

class BddSession
{
public:
  BddSession();
  BddSession(const BddSession&);
  BddSession& operator=(const BddSession&) { return *this; }
  ~BddSession();

  // The pair used for renaming variables and for substituting diagrams for
  // variables; made on first use. Users set the entries they need and reset
  // each of them to the false diagram afterwards.
  static bddPair* getVariablePair();
  // Raises the library's variable count to at least nrVariables, freeing
  // the shared pair first since a pair is sized for the count it was made
  // with. The count is never lowered.
  static void ensureNrVariables(int nrVariables);
  static int getNrVariables() { return bdd_varnum(); }

private:
  enum InitialSizes
  {
    INITIAL_NODES = 1000,
    CACHE_SIZE = 100,
    INITIAL_VARIABLES = 10
  };

  static void startLibrary();
  static void quietCollection(int pre, bddGbcStat* statistics);
  static void reportLibraryError(int errorCode);

  static int nrSessions;
  static bddPair* variablePair;
};

#endif
