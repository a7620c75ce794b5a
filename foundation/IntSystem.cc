// The completion algorithm on machine ints.
#include "foundation/IntSystem.hh"

#include <climits>

// Gathers equations and bounds, then runs the completion search over them one solution per call.
// The same equation, bound and solution lists go into every call.
IntSystem::IntSystem(int nrVariables)
  : nrVariables(nrVariables)
{
}

void
IntSystem::insertEquation(const IntVec& coeffs)
{
  equations.emplace_back(nrVariables);
  IntVec& e = equations.back();
  int n = coeffs.length() < nrVariables ? coeffs.length() : nrVariables;
  for (int i = 0; i < n; ++i)
    e[i] = coeffs[i];
}

void
IntSystem::setUpperBounds(const IntVec& bounds)
{
  upperBounds = bounds;
}

bool
IntSystem::findNextMinimalSolution(IntVec& solution)
{
  if (!started)
    {
      // Taken before the resize, so that only added entries become INT_MAX: two bounds for five
      // variables leave entries 2 to 4 unbounded.
      int had = upperBounds.length();
      upperBounds.resize(nrVariables);
      for (int i = had; i < nrVariables; ++i)
        upperBounds[i] = INT_MAX;
      started = true;
    }
  return search.findNext(nrVariables, equations, upperBounds, solutions, solution);
}
