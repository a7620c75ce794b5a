// The shared parts of the arbitrary-precision solver and its completion
// algorithm.
#include "foundation/MpzSystem.hh"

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
MpzSystem::isZero(const IntVec& v)
{
  for (const mpz_class& x : v)
    {
      if (sgn(x) != 0)
        return false;
    }
  return true;
}

bool
MpzSystem::greaterEqual(const IntVec& a, const IntVec& b)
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
MpzSystem::isCovered(const IntVec& v) const
{
  for (const IntVec& s : solutions)
    {
      if (greaterEqual(v, s))
        return true;
    }
  return false;
}

void
MpzSystem::scalarProduct(mpz_class& result, const IntVec& defect, int j) const
{
  result = 0;
  int k = 0;
  for (const IntVec& e : equations)
    {
      mpz_addmul(result.get_mpz_t(), defect[k].get_mpz_t(), e[j].get_mpz_t());
      ++k;
    }
}

// Assignment element by element, so that each integer keeps its storage.
void
MpzSystem::copyInto(IntVec& to, const IntVec& from)
{
  int n = from.length();
  if (to.length() != n)
    to.resize(n);
  for (int i = 0; i < n; ++i)
    to[i] = from[i];
}

void
MpzSystem::startCompletion()
{
  defaultBounds();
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
MpzSystem::findNextMinimalSolution(IntVec& solution)
{
  if (stack.length() == 0)
    startCompletion();
  while (stackTop > 0)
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
          const mpz_class& d = s.defect[k];
          int dSign = sgn(d);
          int count = 0;
          int last = -1;
          bool alive = (dSign == 0);
          for (int j = 0; j < nrVariables; ++j)
            {
              int aSign = sgn((*e)[j]);
              if (aSign != 0 && !s.frozen.contains(j))
                {
                  ++count;
                  last = j;
                  if (aSign == -dSign)
                    alive = true;
                }
            }
          if (!alive)
            {
              outcome = drop;
              break;
            }
          if (count == 1)
            {
              if (dSign == 0)
                {
                  s.frozen.insert(last);
                  e = equations.begin();
                  k = 0;
                  continue;
                }
              const mpz_class& a = (*e)[last];
              if (!mpz_divisible_p(d.get_mpz_t(), a.get_mpz_t()))
                {
                  outcome = drop;
                  break;
                }
              mpz_divexact(product.get_mpz_t(), d.get_mpz_t(), a.get_mpz_t());
              product = -product;
              mpz_class& x = s.assignment[last];
              x += product;
              const mpz_class& bound = upperBounds[last];
              if ((bound != -1 && x > bound) || isCovered(s.assignment))
                {
                  outcome = drop;
                  break;
                }
              int k2 = 0;
              for (const IntVec& e2 : equations)
                {
                  mpz_addmul(s.defect[k2].get_mpz_t(), e2[last].get_mpz_t(), product.get_mpz_t());
                  ++k2;
                }
              s.frozen.insert(last);
              outcome = pushBack;
              break;
            }
          ++e;
          ++k;
        }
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
      copyInto(scratch.assignment, s.assignment);
      copyInto(scratch.defect, s.defect);
      scratch.frozen = s.frozen;
      for (int j = 0; j < nrVariables; ++j)
        {
          if (scratch.frozen.contains(j))
            continue;
          scalarProduct(product, scratch.defect, j);
          if (sgn(product) >= 0)
            continue;
          mpz_class& x = scratch.assignment[j];
          ++x;
          if (!isCovered(scratch.assignment))
            {
              State& n = stack[stackTop];
              copyInto(n.assignment, scratch.assignment);
              copyInto(n.defect, scratch.defect);
              int k = 0;
              for (const IntVec& e : equations)
                {
                  n.defect[k] += e[j];
                  ++k;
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
