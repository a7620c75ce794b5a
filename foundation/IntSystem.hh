// Minimal solutions of a system of linear homogeneous equations over the
// naturals, on machine ints: the completion algorithm of MpzSystem, used for
// the multiplicity equations of unification modulo associativity and
// commutativity.
//
// A depth-first search from the unit vectors increments a variable whose
// column points against the current defect A x; variables frozen in a state
// are never incremented from it. Invariant: the state at stack index p has at
// least p frozen variables, so the stack never needs more than nrVariables
// states. Every solution returned is remembered, and a candidate that is
// componentwise >= a remembered one is discarded.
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

#include "foundation/NatSet.hh"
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
  bool overflowed() const { return overflow; }

private:
  struct State
  {
    IntVec assignment;
    IntVec defect;
    NatSet frozen;
  };

  void start();
  static bool isZero(const IntVec& v);
  static bool greaterEqual(const IntVec& a, const IntVec& b);
  bool isCovered(const IntVec& v) const;
  bool scalarProductNegative(const IntVec& defect, int j) const;

  const int nrVariables;
  std::list<IntVec> equations;
  IntVec upperBounds;
  std::list<IntVec> solutions;
  Vector<State> stack;
  int stackTop = 0;
  State scratch;
  bool overflow = false;
};

#endif
