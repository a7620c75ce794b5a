// The shared parts of the arbitrary-precision solver and its completion
// algorithm.
#include "foundation/MpzSystem.hh"

// Stores the equations and bounds that both algorithms work on, and runs the completion search
// over them. Missing bounds are filled in only when a search starts, since the number of variables
// comes from the first equation.
MpzSystem::MpzSystem() = default;

void
MpzSystem::insertEquation(const IntVec& coeffs)
{
  if (equations.empty())
    nrVariables = coeffs.length();
  equations.push_back(coeffs);
  equations.back().resize(nrVariables);
}

void
MpzSystem::setUpperBounds(const IntVec& bounds)
{
  upperBounds = bounds;
}

void
MpzSystem::defaultBounds()
{
  int had = upperBounds.length();
  upperBounds.resize(nrVariables);
  for (int i = had; i < nrVariables; ++i)
    upperBounds[i] = -1;
}

bool
MpzSystem::findNextMinimalSolution(IntVec& solution)
{
  if (!completionStarted)
    {
      defaultBounds();
      completionStarted = true;
    }
  bool found = completion.findNext(nrVariables, equations, upperBounds, solutions, solution);
  // Copied because stopped() reports on both algorithms through this one field.
  stoppedEarly = completion.stopped();
  return found;
}

void
MpzSystem::setStopSwitch(const volatile std::sig_atomic_t* flag)
{
  // Kept here for the gcd search, which polls it directly.
  stopSwitch = flag;
  completion.setStopSwitch(flag);
}
