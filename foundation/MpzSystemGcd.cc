// The gcd algorithm of the arbitrary-precision solver.
//
// After triangulation equation k has a positive coefficient at its pivot
// position nrVariables - 1 - k, zeros at the other pivot positions, and
// arbitrary coefficients at the free positions 0 .. nrFree - 1. The free
// variables are levels 0 .. nrFree - 1 of a depth-first search; while levels
// below L are set, partialSums[k] is the sum of a(k, c) * value(c) over them
// and budget is normBound minus the sum of their values, and every level at
// or above L holds 0.
#include "foundation/MpzSystem.hh"

#include <utility>

namespace
{
void
floorDiv(mpz_class& q, const mpz_class& a, const mpz_class& b)
{
  mpz_fdiv_q(q.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
}

void
ceilDiv(mpz_class& q, const mpz_class& a, const mpz_class& b)
{
  mpz_cdiv_q(q.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
}
}

mpz_class
MpzSystem::normProduct() const
{
  mpz_class result = 1;
  mpz_class sum;
  for (const IntVec& e : equations)
    {
      sum = 1;
      for (const mpz_class& a : e)
        sum += abs(a);
      result *= sum;
    }
  return result;
}

void
MpzSystem::swapPositions(int i, int j)
{
  for (IntVec& e : equations)
    mpz_swap(e[i].get_mpz_t(), e[j].get_mpz_t());
  mpz_swap(upperBounds[i].get_mpz_t(), upperBounds[j].get_mpz_t());
  std::swap(permutation[i], permutation[j]);
}

void
MpzSystem::triangulate()
{
  int p = nrVariables - 1;
  int index = 0;  // list index of the current equation
  auto current = equations.begin();
  mpz_class g;
  mpz_class eMultiplier;
  mpz_class oMultiplier;
  while (current != equations.end() && p >= 0)
    {
      IntVec& e = *current;
      if (sgn(e[p]) == 0)
        {
          int c = p - 1;
          while (c >= 0 && sgn(e[c]) == 0)
            --c;
          if (c < 0)
            {
              current = equations.erase(current);
              continue;
            }
          swapPositions(c, p);
        }
      int otherIndex = 0;
      for (auto other = equations.begin(); other != equations.end(); ++other, ++otherIndex)
        {
          if (other == current)
            continue;
          IntVec& o = *other;
          if (sgn(o[p]) == 0)
            continue;
          mpz_gcd(g.get_mpz_t(), e[p].get_mpz_t(), o[p].get_mpz_t());
          mpz_divexact(eMultiplier.get_mpz_t(), e[p].get_mpz_t(), g.get_mpz_t());
          mpz_divexact(oMultiplier.get_mpz_t(), o[p].get_mpz_t(), g.get_mpz_t());
          for (int c = p - 1; c >= 0; --c)
            {
              o[c] *= eMultiplier;
              mpz_submul(o[c].get_mpz_t(), e[c].get_mpz_t(), oMultiplier.get_mpz_t());
            }
          if (otherIndex < index)
            o[nrVariables - 1 - otherIndex] *= eMultiplier;
          o[p] = 0;
        }
      ++current;
      ++index;
      --p;
    }
  //
  // Whatever is left unprocessed has been reduced to zeros.
  //
  equations.erase(current, equations.end());
  nrFree = nrVariables - static_cast<int>(equations.size());
  int k = 0;
  for (IntVec& e : equations)
    {
      int pivot = nrVariables - 1 - k;
      if (sgn(e[pivot]) < 0)
        {
          for (mpz_class& a : e)
            a = -a;
        }
      ++k;
    }
}

// All integer pairs with a u + b v = c, u >= 0, u <= uBound, v <= vBound, and
// v >= 0 when vNonNegative, as u = uStart + uStep t, v = vStart + vStep t for
// t = 0 .. tMax (tMax -1 for unbounded). A bound of -1 is no bound.
bool
MpzSystem::solveTwoVariableEquation(mpz_class a,
                                    mpz_class b,
                                    mpz_class c,
                                    bool vNonNegative,
                                    const mpz_class& uBound,
                                    const mpz_class& vBound,
                                    mpz_class& uStart,
                                    mpz_class& uStep,
                                    mpz_class& vStart,
                                    mpz_class& vStep,
                                    mpz_class& tMax)
{
  if (b < 0)
    {
      a = -a;
      b = -b;
      c = -c;
    }
  bool aNegated = false;
  if (a < 0)
    {
      a = -a;
      aNegated = true;
    }
  mpz_class g;
  mpz_class s;
  mpz_class r;
  mpz_gcdext(g.get_mpz_t(), s.get_mpz_t(), r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
  if (!mpz_divisible_p(c.get_mpz_t(), g.get_mpz_t()))
    return false;
  mpz_class q;
  mpz_divexact(q.get_mpz_t(), c.get_mpz_t(), g.get_mpz_t());
  mpz_divexact(uStep.get_mpz_t(), b.get_mpz_t(), g.get_mpz_t());
  mpz_divexact(vStep.get_mpz_t(), a.get_mpz_t(), g.get_mpz_t());
  if (aNegated)
    s = -s;
  else
    vStep = -vStep;
  uStart = s * q;
  vStart = r * q;

  mpz_class t0;
  mpz_class t;
  ceilDiv(t0, -uStart, uStep);  // the first t with u >= 0
  if (aNegated)
    {
      // v grows with t.
      if (vNonNegative)
        {
          ceilDiv(t, -vStart, vStep);
          if (t > t0)
            t0 = t;
        }
      uStart += t0 * uStep;
      vStart += t0 * vStep;
      tMax = -1;
      if (uBound >= 0)
        {
          floorDiv(tMax, uBound - uStart, uStep);
          if (tMax < 0)
            return false;
        }
      if (vBound >= 0)
        {
          floorDiv(t, vBound - vStart, vStep);
          if (t < 0)
            return false;
          if (tMax == -1 || t < tMax)
            tMax = t;
        }
    }
  else
    {
      // v falls with t.
      if (vBound >= 0)
        {
          ceilDiv(t, vBound - vStart, vStep);
          if (t > t0)
            t0 = t;
        }
      uStart += t0 * uStep;
      vStart += t0 * vStep;
      tMax = -1;
      if (uBound >= 0)
        {
          floorDiv(tMax, uBound - uStart, uStep);
          if (tMax < 0)
            return false;
        }
      if (vNonNegative)
        {
          floorDiv(t, -vStart, vStep);
          if (t < 0)
            return false;
          if (tMax == -1 || t < tMax)
            tMax = t;
        }
    }
  return true;
}

// The common values of first1 + step1 i (0 <= i <= count1) and
// first2 + step2 j (0 <= j <= count2), a count of -1 being unbounded, as the
// progression first + step t, t = 0 .. count.
bool
MpzSystem::intersectProgressions(const mpz_class& first1,
                                 const mpz_class& step1,
                                 const mpz_class& count1,
                                 const mpz_class& first2,
                                 const mpz_class& step2,
                                 const mpz_class& count2,
                                 mpz_class& first,
                                 mpz_class& step,
                                 mpz_class& count)
{
  mpz_class uStart;
  mpz_class uStep;
  mpz_class vStart;
  mpz_class vStep;
  mpz_class tMax;
  if (!solveTwoVariableEquation(step1, -step2, first2 - first1, true, count1, count2,
                                uStart, uStep, vStart, vStep, tMax))
    return false;
  first = first1 + step1 * uStart;
  step = step1 * uStep;
  count = tMax;
  return true;
}

void
MpzSystem::addToPartialSums(int j, const mpz_class& delta)
{
  int k = 0;
  for (const IntVec& e : equations)
    {
      mpz_addmul(partialSums[k].get_mpz_t(), e[j].get_mpz_t(), delta.get_mpz_t());
      ++k;
    }
}

// Gives the free variable at position (which holds 0) a value.
void
MpzSystem::setValue(int position, const mpz_class& value)
{
  if (sgn(value) == 0)
    return;
  assignment[position] = value;
  budget -= value;
  addToPartialSums(position, value);
}

void
MpzSystem::startGcd()
{
  defaultBounds();
  normBound = normProduct();
  permutation.resize(nrVariables);
  for (int i = 0; i < nrVariables; ++i)
    permutation[i] = i;
  triangulate();
  mpz_class triangulated = normProduct();
  if (triangulated < normBound)
    normBound = triangulated;

  int nrEquations = equations.size();
  gcdVectors.clear();
  lastNegative.resize(nrEquations);
  mpz_class h;
  int k = 0;
  for (IntVec& e : equations)
    {
      int pivot = nrVariables - 1 - k;
      gcdVectors.emplace_back();
      IntVec& gv = gcdVectors.back();
      if (nrFree >= 2)
        {
          gv.resize(nrFree - 1);
          mpz_gcd(gv[nrFree - 2].get_mpz_t(), e[nrFree - 1].get_mpz_t(), e[pivot].get_mpz_t());
          for (int c = nrFree - 3; c >= 0; --c)
            mpz_gcd(gv[c].get_mpz_t(), e[c + 1].get_mpz_t(), gv[c + 1].get_mpz_t());
          mpz_gcd(h.get_mpz_t(), e[0].get_mpz_t(), gv[0].get_mpz_t());
          if (h > 1)
            {
              for (mpz_class& a : e)
                mpz_divexact(a.get_mpz_t(), a.get_mpz_t(), h.get_mpz_t());
              for (mpz_class& a : gv)
                mpz_divexact(a.get_mpz_t(), a.get_mpz_t(), h.get_mpz_t());
            }
        }
      int neg = -1;
      for (int c = nrFree - 1; c >= 0; --c)
        {
          if (sgn(e[c]) < 0)
            {
              neg = c;
              break;
            }
        }
      lastNegative[k] = neg;
      ++k;
    }
  //
  // From the top free position down, a level is restricted while no equation
  // has a positive coefficient there and no equation has met a second
  // negative one.
  //
  firstRestrictedLevel = nrVariables;
  Vector<char> seenNegative(nrEquations);
  for (int c = nrFree - 1; c >= 0; --c)
    {
      bool stop = false;
      k = 0;
      for (const IntVec& e : equations)
        {
          int s = sgn(e[c]);
          if (s > 0 || (s < 0 && seenNegative[k]))
            {
              stop = true;
              break;
            }
          ++k;
        }
      if (stop)
        break;
      k = 0;
      for (const IntVec& e : equations)
        {
          if (sgn(e[c]) < 0)
            seenNegative[k] = true;
          ++k;
        }
      firstRestrictedLevel = c;
    }

  partialSums.resize(nrEquations);
  for (mpz_class& s : partialSums)
    s = 0;
  assignment.resize(nrVariables);
  for (mpz_class& x : assignment)
    x = 0;
  levels.resize(nrFree);
  budget = normBound;
}

bool
MpzSystem::setUpLevel(int level)
{
  mpz_class ub = upperBounds[level];
  if (ub == -1 || ub > budget)
    ub = budget;
  mpz_class first = 0;
  mpz_class step = 1;
  mpz_class count = 1;
  mpz_class uStart;
  mpz_class uStep;
  mpz_class vStart;
  mpz_class vStep;
  mpz_class tMax;
  mpz_class rhs;
  bool constrained = false;
  bool lastLevel = (level == nrFree - 1);
  const mpz_class none = -1;
  int k = 0;
  auto gv = gcdVectors.begin();
  for (const IntVec& e : equations)
    {
      if (sgn(e[level]) != 0)
        {
          rhs = -partialSums[k];
          bool found;
          if (lastLevel)
            {
              int pivot = nrVariables - 1 - k;
              mpz_class pb = upperBounds[pivot];
              if (pb == -1 || pb > budget)
                pb = budget;
              found = solveTwoVariableEquation(e[level], e[pivot], rhs, true, ub, pb,
                                               uStart, uStep, vStart, vStep, tMax);
            }
          else
            found = solveTwoVariableEquation(e[level], (*gv)[level], rhs, lastNegative[k] == level,
                                             ub, none, uStart, uStep, vStart, vStep, tMax);
          if (!found)
            return false;
          if (!constrained)
            {
              first = uStart;
              step = uStep;
              count = tMax;
              constrained = true;
            }
          else if (!intersectProgressions(first, step, count, uStart, uStep, tMax, first, step, count))
            return false;
        }
      ++k;
      ++gv;
    }
  bool untouched = (budget == normBound);  // every earlier free variable is 0
  if (!lastLevel)
    {
      if (sgn(step) == 0)
        count = 0;
      else if (level >= firstRestrictedLevel)
        {
          // Only the first value, or the first two when every earlier free
          // variable is 0 and the progression has a second value (it may
          // not: a bound can cut it to one).
          count = (untouched && sgn(first) == 0 && sgn(count) != 0) ? 1 : 0;
        }
      levels[level].step = step;
      levels[level].max = first + step * count;
      setValue(level, first);
      return true;
    }
  int skip = 0;
  if (untouched && sgn(first) == 0)
    {
      if (sgn(count) == 0)
        return false;  // only the zero vector is left
      skip = 1;
    }
  if (level >= firstRestrictedLevel)
    count = skip;
  levels[level].step = step;
  levels[level].max = first + step * count;
  setValue(level, skip == 0 ? first : first + step);
  return true;
}

// Computes the pivot variables. Answers whether the assignment is a new
// minimal solution.
bool
MpzSystem::completeAssignment(bool& allPivotsZero)
{
  allPivotsZero = true;
  bool ok = true;
  int k = 0;
  for (const IntVec& e : equations)
    {
      int pivot = nrVariables - 1 - k;
      mpz_class& x = assignment[pivot];
      const mpz_class& a = e[pivot];
      if (!mpz_divisible_p(partialSums[k].get_mpz_t(), a.get_mpz_t()))
        {
          ok = false;
          break;
        }
      mpz_divexact(x.get_mpz_t(), partialSums[k].get_mpz_t(), a.get_mpz_t());
      x = -x;
      const mpz_class& bound = upperBounds[pivot];
      if (sgn(x) < 0 || (bound != -1 && x > bound))
        {
          ok = false;
          break;
        }
      if (sgn(x) != 0)
        allPivotsZero = false;
      ++k;
    }
  return ok && !isZero(assignment) && !isCovered(assignment);
}

bool
MpzSystem::findNextMinimalSolutionGcd(IntVec& solution)
{
  int from;  // level to go forward from, or -1 to go backward from nrFree
  if (permutation.length() == 0)
    {
      if (nrVariables == 0)
        return false;
      startGcd();
      from = 0;
    }
  else
    from = stoppedEarly ? resumeFrom : -1;
  stoppedEarly = false;
  for (;;)
    {
      if (stopSwitch != nullptr && (++stopCheckCount & 4095) == 0 && *stopSwitch != 0)
        {
          stoppedEarly = true;
          resumeFrom = from;
          return false;
        }
      int backwardFrom = nrFree;
      if (from >= 0)
        {
          int level = from;
          while (level < nrFree && setUpLevel(level))
            ++level;
          if (level == nrFree)
            {
              bool allPivotsZero;
              if (completeAssignment(allPivotsZero))
                {
                  solutions.push_back(assignment);
                  if (allPivotsZero)
                    {
                      for (int l = nrFree - 1; l >= 0; --l)
                        {
                          levels[l].max = assignment[l];
                          if (sgn(assignment[l]) != 0)
                            break;
                        }
                    }
                  for (int i = 0; i < nrVariables; ++i)
                    solution[permutation[i]] = assignment[i];
                  return true;
                }
            }
          else
            backwardFrom = level;  // the level that failed holds 0
        }
      //
      // Backward: give back the levels that reached their maximum and step
      // the first one below them that has not.
      //
      int l = backwardFrom - 1;
      for (; l >= 0; --l)
        {
          mpz_class& x = assignment[l];
          if (x < levels[l].max)
            break;
          if (sgn(x) != 0)
            {
              budget += x;
              x = -x;
              addToPartialSums(l, x);
              x = 0;
            }
        }
      if (l < 0)
        return false;
      const mpz_class& step = levels[l].step;
      assignment[l] += step;
      budget -= step;
      addToPartialSums(l, step);
      from = l + 1;
    }
}
