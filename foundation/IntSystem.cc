// The completion algorithm on machine ints.
#include "foundation/IntSystem.hh"

#include <climits>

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
IntSystem::isZero(const IntVec& v)
{
  for (int x : v)
    {
      if (x != 0)
        return false;
    }
  return true;
}

bool
IntSystem::greaterEqual(const IntVec& a, const IntVec& b)
{
  int n = a.length();
  for (int i = 0; i < n; ++i)
    {
      if (a[i] < b[i])
        return false;
    }
  return true;
}

bool
IntSystem::isCovered(const IntVec& v) const
{
  for (const IntVec& s : solutions)
    {
      if (greaterEqual(v, s))
        return true;
    }
  return false;
}

// Only the sign of the scalar product is needed; a 128-bit sum of 64-bit
// products gets it exactly.
bool
IntSystem::scalarProductNegative(const IntVec& defect, int j) const
{
  __int128 sum = 0;
  int k = 0;
  for (const IntVec& e : equations)
    {
      sum += static_cast<long long>(defect[k]) * e[j];
      ++k;
    }
  return sum < 0;
}

void
IntSystem::start()
{
  int had = upperBounds.length();
  upperBounds.resize(nrVariables);
  for (int i = had; i < nrVariables; ++i)
    upperBounds[i] = INT_MAX;
  int nrEquations = equations.size();
  stack.resize(nrVariables);
  NatSet frozen;
  for (int j = 0; j < nrVariables; ++j)
    {
      State& s = stack[j];
      s.assignment.resize(nrVariables);
      s.assignment[j] = 1;
      s.defect.resize(nrEquations);
      int k = 0;
      for (const IntVec& e : equations)
        s.defect[k++] = e[j];
      if (upperBounds[j] == 1)
        frozen.insert(j);
      s.frozen = frozen;
      frozen.insert(j);
    }
  scratch.assignment.resize(nrVariables);
  scratch.defect.resize(nrEquations);
  stackTop = nrVariables;
}

bool
IntSystem::findNextMinimalSolution(IntVec& solution)
{
  if (stack.length() == 0)
    start();
  while (stackTop > 0 && !overflow)
    {
      State& s = stack[--stackTop];
      if (isZero(s.defect))
        {
          solutions.push_back(s.assignment);
          solution = s.assignment;
          return true;
        }
      //
      // Forced moves: an equation that no free variable can bring back to
      // zero kills the state; one with a single free variable fixes it.
      //
      enum { expand, drop, pushBack } outcome = expand;
      int k = 0;
      for (auto e = equations.begin(); e != equations.end();)
        {
          int d = s.defect[k];
          int count = 0;
          int last = -1;
          bool alive = (d == 0);
          for (int j = 0; j < nrVariables; ++j)
            {
              int a = (*e)[j];
              if (a != 0 && !s.frozen.contains(j))
                {
                  ++count;
                  last = j;
                  if ((a < 0) != (d < 0))
                    alive = true;  // opposite signs (d == 0 is alive anyway)
                }
            }
          if (!alive)
            {
              outcome = drop;
              break;
            }
          if (count == 1)
            {
              if (d == 0)
                {
                  s.frozen.insert(last);
                  e = equations.begin();
                  k = 0;
                  continue;
                }
              // 64-bit arithmetic: -INT_MIN and INT_MIN / -1 do not fit.
              long long a = (*e)[last];
              if (d % a != 0)
                {
                  outcome = drop;
                  break;
                }
              long long t = -(d / a);
              long long x = s.assignment[last] + t;
              int bound = upperBounds[last];
              if (x > bound)
                {
                  // A value beyond int is a real candidate only when the
                  // variable is unbounded; otherwise it is out of bounds.
                  if (x > INT_MAX && bound == INT_MAX)
                    overflow = true;
                  outcome = drop;
                  break;
                }
              s.assignment[last] = static_cast<int>(x);
              if (isCovered(s.assignment))
                {
                  outcome = drop;
                  break;
                }
              int k2 = 0;
              for (const IntVec& e2 : equations)
                {
                  long long updated = s.defect[k2] + e2[last] * t;
                  if (updated > INT_MAX || updated < INT_MIN)
                    {
                      overflow = true;
                      break;
                    }
                  s.defect[k2] = static_cast<int>(updated);
                  ++k2;
                }
              s.frozen.insert(last);
              outcome = pushBack;
              break;
            }
          ++e;
          ++k;
        }
      if (overflow)
        return false;
      if (outcome == drop)
        continue;
      if (outcome == pushBack)
        {
          ++stackTop;
          continue;
        }
      //
      // Expansion. The successors are pushed in increasing variable order,
      // each with the earlier successor variables frozen, so the last one is
      // explored first. The popped state is copied out first because the
      // successors reuse its slot.
      //
      scratch.assignment = s.assignment;
      scratch.defect = s.defect;
      scratch.frozen = s.frozen;
      for (int j = 0; j < nrVariables; ++j)
        {
          if (scratch.frozen.contains(j) || !scalarProductNegative(scratch.defect, j))
            continue;
          int& x = scratch.assignment[j];
          if (x == INT_MAX)
            {
              overflow = true;
              return false;
            }
          ++x;
          if (!isCovered(scratch.assignment))
            {
              State& n = stack[stackTop];
              n.assignment = scratch.assignment;
              n.defect = scratch.defect;
              int k2 = 0;
              for (const IntVec& e : equations)
                {
                  if (__builtin_add_overflow(n.defect[k2], e[j], &n.defect[k2]))
                    {
                      overflow = true;
                      return false;
                    }
                  ++k2;
                }
              if (x == upperBounds[j])
                scratch.frozen.insert(j);
              n.frozen = scratch.frozen;
              ++stackTop;
            }
          --x;
          scratch.frozen.insert(j);
        }
    }
  return false;
}
