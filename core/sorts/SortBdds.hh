// The BDD encoding of a module's sorts, for order-sorted unification.
//
// A sort is encoded by its index within its kind, in binary over the
// kind's number of bits (the least significant bit on the lowest BDD
// variable). `leqBdds` gives, per sort, the encodings of the sorts below or
// equal to it; each kind's `gtRelation` is its strict subsort order over two
// bit blocks (x at variables 0.., y at maxNrBits..); each operator's sort
// function is made on first request by its sort table.
#ifndef QUIVE_CORE_SORT_BDDS_HH
#define QUIVE_CORE_SORT_BDDS_HH

#include "foundation/Bdd.hh"
#include "foundation/BddSession.hh"
#include "foundation/Vector.hh"

class Module;
class Sort;
class Symbol;

class SortBdds : private BddSession
{
public:
  struct ComponentInfo
  {
    int nrBits = 0;
    Bdd gtRelation;
  };

  explicit SortBdds(Module* module);

  int getMaxNrBits() const { return maxNrBits; }
  // By the kind's index within its module.
  int getNrBits(int kindIndex) const { return componentInfo[kindIndex].nrBits; }
  const Bdd& getGtRelation(int kindIndex) const { return componentInfo[kindIndex].gtRelation; }
  // By the sort's index within its module.
  const Bdd& getLeqRelation(int sortIndex) const { return leqBdds[sortIndex]; }

  const Vector<Bdd>& sortFunctionBdds(const Symbol* symbol);

  Bdd makeIndexBdd(int firstVariable, int nrBits, int value) const;
  void makeIndexVector(int nrBits, int value, Vector<Bdd>& vector) const;
  void appendIndexVector(int nrBits, int value, Vector<Bdd>& vector) const;
  void makeVariableVector(int firstVariable, int nrBits, Vector<Bdd>& vector) const;
  void appendVariableVector(int firstVariable, int nrBits, Vector<Bdd>& vector) const;
  Bdd makeVariableConjunction(int firstVariable, int nrBits) const;
  // The sort's leq BDD with its variables moved to start at firstVariable.
  Bdd leqBddAtVariables(const Sort* sort, int firstVariable) const;
  // The sort's leq BDD with variable i replaced by vector[i].
  Bdd leqBddOfVector(const Sort* sort, const Vector<Bdd>& vector) const;
  // Appends the symbol's sort function applied to the argument bits.
  void composeSortFunction(const Symbol* symbol, const Vector<Bdd>& argumentBdds, Vector<Bdd>& result);

  // Bits for a kind of that many sorts (error sort included).
  static int calculateNrBits(int nrSorts);

private:
  int maxNrBits;
  Vector<ComponentInfo> componentInfo;
  Vector<Bdd> leqBdds;
  Vector<Vector<Bdd>> sortFunctions;
};

#endif
