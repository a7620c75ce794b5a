// Minimal solutions of a system of linear homogeneous equations over the
// naturals, on machine ints: the completion algorithm (CompletionSearch,
// which states its invariant), used for the multiplicity equations of
// unification modulo associativity and commutativity.
//
// A bound of INT_MAX means unbounded; with no bounds set every variable is
// unbounded.
//
// Overflow: values, defects and their updates must stay within int. When a
// step of the search would leave that range, the search stops: the call
// answers false, overflowed() answers true from then on, and every later call
// answers false. The solutions returned before are genuine solutions, but the
// basis is then incomplete, so a caller must check overflowed() after false
// and treat the whole enumeration as failed. (Sign tests are exact and never
// overflow.)
#ifndef QUIVE_FOUNDATION_INTSYSTEM_HH
#define QUIVE_FOUNDATION_INTSYSTEM_HH

#include <list>

#include "foundation/CompletionSearch.hh"
#include "foundation/Vector.hh"

class IntSystem
{
public:
  typedef Vector<int> IntVec;

  explicit IntSystem(int nrVariables);

  // Appends an equation: the entries of coeffs (at most nrVariables of them)
  // followed by zeros.
  void insertEquation(const IntVec& coeffs);
  // One bound per variable; missing bounds are taken as INT_MAX.
  void setUpperBounds(const IntVec& bounds);
  // On true, solution is assigned the next solution. False when the
  // enumeration is over, and on every later call.
  bool findNextMinimalSolution(IntVec& solution);
  // Whether the search was abandoned because int arithmetic would overflow.
  bool overflowed() const { return search.overflowed(); }
  // A switch that, once raised, makes findNextMinimalSolution answer false
  // within a few thousand steps (a later call goes on from there); null,
  // the default, for none.
  void setStopSwitch(const volatile std::sig_atomic_t* flag) { search.setStopSwitch(flag); }
  // Whether the last call stopped for the switch.
  bool stopped() const { return search.stopped(); }

private:
  const int nrVariables;
  std::list<IntVec> equations;
  IntVec upperBounds;
  std::list<IntVec> solutions;
  bool started = false;
  CompletionSearch<int> search;
};

#endif
