// Minimal solutions of a system of linear homogeneous equations over the
// naturals, with arbitrary-precision coefficients.
//
// The solutions are the minimal non-zero vectors x of naturals with A x = 0
// (the basis of the solution monoid), each variable optionally bounded above
// (-1 means no bound). They come one per call, in a fixed order, from one of
// two algorithms that the caller picks for the whole life of the object:
//
// - findNextMinimalSolution, the completion algorithm (CompletionSearch,
//   which states its invariant).
// - findNextMinimalSolutionGcd, the gcd algorithm: the system is made
//   triangular, each equation with a pivot variable of its own; the remaining
//   free variables are enumerated level by level as arithmetic progressions of
//   the values that the gcds of the remaining coefficients allow, bounded by a
//   bound on the norm of minimal solutions, and the pivots are then computed.
//   It rewrites `equations` and `upperBounds` in place and works on permuted
//   positions; `permutation` maps them back.
//
// Every solution returned is remembered in `solutions`; a candidate that is
// componentwise >= a remembered one is discarded.
//
// Usage: insert the equations (the first fixes nrVariables), optionally set
// the bounds, then call one of the two search operations until it answers
// false; after false the enumeration is over.
#ifndef QUIVE_FOUNDATION_MPZSYSTEM_HH
#define QUIVE_FOUNDATION_MPZSYSTEM_HH

#include <csignal>
#include <list>

#include <gmpxx.h>

#include "foundation/CompletionSearch.hh"
#include "foundation/Vector.hh"

class MpzSystem
{
public:
  typedef Vector<mpz_class> IntVec;

  MpzSystem();

  // The first equation fixes nrVariables; later ones are cut or padded with
  // zeros to that length.
  void insertEquation(const IntVec& coeffs);
  // One bound per variable, each -1 (none) or at least 1. Missing bounds are
  // taken as -1 when the search starts.
  void setUpperBounds(const IntVec& bounds);
  // Completion algorithm. On true, solution is assigned the next solution.
  bool findNextMinimalSolution(IntVec& solution);
  // Gcd algorithm. solution must already have nrVariables entries; on true
  // they receive the next solution.
  bool findNextMinimalSolutionGcd(IntVec& solution);
  // A switch that, once raised, makes either search answer false early,
  // every few thousand steps, leaving it where it was: the next call goes
  // on from there. Null (the default) for none.
  void setStopSwitch(const volatile std::sig_atomic_t* flag);
  // Whether the last search answered false for the switch.
  bool stopped() const { return stoppedEarly; }

private:
  struct StackEntry
  {
    mpz_class step;
    mpz_class max;
  };

  // Shared helpers.
  void defaultBounds();
  static bool isZero(const IntVec& v) { return isZeroVector(v); }
  bool isCovered(const IntVec& v) const { return coveredBySolution(v, solutions); }

  // Gcd algorithm.
  void startGcd();
  mpz_class normProduct() const;
  void triangulate();
  void swapPositions(int i, int j);
  static bool solveTwoVariableEquation(mpz_class a,
                                       mpz_class b,
                                       mpz_class c,
                                       bool vNonNegative,
                                       const mpz_class& uBound,
                                       const mpz_class& vBound,
                                       mpz_class& uStart,
                                       mpz_class& uStep,
                                       mpz_class& vStart,
                                       mpz_class& vStep,
                                       mpz_class& tMax);
  static bool intersectProgressions(const mpz_class& first1,
                                    const mpz_class& step1,
                                    const mpz_class& count1,
                                    const mpz_class& first2,
                                    const mpz_class& step2,
                                    const mpz_class& count2,
                                    mpz_class& first,
                                    mpz_class& step,
                                    mpz_class& count);
  void addToPartialSums(int j, const mpz_class& delta);
  void setValue(int position, const mpz_class& value);
  bool setUpLevel(int level);
  bool completeAssignment(bool& allPivotsZero);

  int nrVariables = 0;
  std::list<IntVec> equations;
  IntVec upperBounds;
  std::list<IntVec> solutions;

  // Completion algorithm.
  bool completionStarted = false;
  CompletionSearch<mpz_class> completion;

  // Gcd algorithm.
  int nrFree = 0;
  Vector<StackEntry> levels;
  IntVec assignment;
  IntVec partialSums;
  mpz_class normBound;
  mpz_class budget;
  std::list<IntVec> gcdVectors;
  Vector<int> permutation;
  Vector<int> lastNegative;
  int firstRestrictedLevel = 0;
  // Where a stopped gcd search goes on from (see findNextMinimalSolutionGcd).
  int resumeFrom = -1;
  const volatile std::sig_atomic_t* stopSwitch = nullptr;
  unsigned stopCheckCount = 0;
  bool stoppedEarly = false;
};

#endif
