// The completion algorithm for the minimal non-zero natural solutions x of a
// linear homogeneous system A x = 0, each variable optionally bounded above;
// one template over the number type, used by IntSystem (machine ints) and
// MpzSystem (arbitrary precision).
//
// A depth-first search from the unit vectors increments a variable whose
// column points against the current defect A x; variables frozen in a state
// are never incremented from it, so no vector is generated twice. Invariant:
// the state at stack index p has at least p frozen variables, so its
// successors fit in indices p .. nrVariables - 1 and the stack never needs
// more than nrVariables states. Every solution found is remembered, and a
// candidate that is componentwise >= a remembered one is discarded.
//
// The number operations come from CompletionArithmetic<Number>. With ints a
// step that would leave int ends the search with overflowed() set; with
// big integers nothing overflows.
#ifndef QUIVE_FOUNDATION_COMPLETION_SEARCH_HH
#define QUIVE_FOUNDATION_COMPLETION_SEARCH_HH

#include <climits>
#include <csignal>
#include <list>

#include <gmpxx.h>

#include "foundation/NatSet.hh"
#include "foundation/Vector.hh"

template<class Number>
struct CompletionArithmetic;

// Machine ints: INT_MAX is no bound; forced steps are computed in 64 bits,
// since -INT_MIN and INT_MIN / -1 do not fit.
template<>
struct CompletionArithmetic<int>
{
  using Step = long long;
  static constexpr bool CAN_OVERFLOW = true;

  static int sign(int x) { return (x > 0) - (x < 0); }
  static bool isZero(int x) { return x == 0; }
  // Whether a non-zero `a` has the opposite sign of a number of sign `dSign`.
  static bool opposite(int a, int dSign) { return (a < 0) != (dSign < 0); }
  static void copy(Vector<int>& to, const Vector<int>& from) { to = from; }

  // Only the sign of the scalar product is needed; a 128-bit sum of 64-bit
  // products gets it exactly.
  static bool
  scalarProductNegative(const std::list<Vector<int>>& equations, const Vector<int>& defect, int j, int& /* scratch */)
  {
    __int128 sum = 0;
    int k = 0;
    for (const Vector<int>& e : equations)
      {
        sum += static_cast<long long>(defect[k]) * e[j];
        ++k;
      }
    return sum < 0;
  }
  // t with d + a t = 0, when a divides d.
  static bool
  forcedStep(int d, int a, Step& t)
  {
    Step wideA = a;
    if (d % wideA != 0)
      return false;
    t = -(d / wideA);
    return true;
  }
  // x + t, unless it exceeds the bound. A value beyond int is a real
  // candidate only for an unbounded variable, so only that overflows.
  static bool
  raise(int& x, Step t, int bound, bool& overflow)
  {
    Step raised = x + t;
    if (raised > bound)
      {
        if (raised > INT_MAX && bound == INT_MAX)
          overflow = true;
        return false;
      }
    x = static_cast<int>(raised);
    return true;
  }
  static bool
  addScaled(int& defect, int coefficient, Step t, bool& overflow)
  {
    Step updated = defect + coefficient * t;
    if (updated > INT_MAX || updated < INT_MIN)
      {
        overflow = true;
        return false;
      }
    defect = static_cast<int>(updated);
    return true;
  }
  static bool
  increment(int& x, bool& overflow)
  {
    if (x == INT_MAX)
      {
        overflow = true;
        return false;
      }
    ++x;
    return true;
  }
  static bool
  add(int& defect, int coefficient, bool& overflow)
  {
    if (__builtin_add_overflow(defect, coefficient, &defect))
      {
        overflow = true;
        return false;
      }
    return true;
  }
};

// Big integers: -1 is no bound; nothing overflows.
template<>
struct CompletionArithmetic<mpz_class>
{
  using Step = mpz_class;
  static constexpr bool CAN_OVERFLOW = false;

  static int sign(const mpz_class& x) { return sgn(x); }
  static bool isZero(const mpz_class& x) { return sgn(x) == 0; }
  static bool opposite(const mpz_class& a, int dSign) { return sgn(a) == -dSign; }
  // Element by element, so that each integer keeps its storage.
  static void
  copy(Vector<mpz_class>& to, const Vector<mpz_class>& from)
  {
    int n = from.length();
    if (to.length() != n)
      to.resize(n);
    for (int i = 0; i < n; ++i)
      to[i] = from[i];
  }
  static bool
  scalarProductNegative(const std::list<Vector<mpz_class>>& equations,
                        const Vector<mpz_class>& defect,
                        int j,
                        mpz_class& scratch)
  {
    scratch = 0;
    int k = 0;
    for (const Vector<mpz_class>& e : equations)
      {
        mpz_addmul(scratch.get_mpz_t(), defect[k].get_mpz_t(), e[j].get_mpz_t());
        ++k;
      }
    return sgn(scratch) < 0;
  }
  static bool
  forcedStep(const mpz_class& d, const mpz_class& a, Step& t)
  {
    if (!mpz_divisible_p(d.get_mpz_t(), a.get_mpz_t()))
      return false;
    mpz_divexact(t.get_mpz_t(), d.get_mpz_t(), a.get_mpz_t());
    t = -t;
    return true;
  }
  static bool
  raise(mpz_class& x, const Step& t, const mpz_class& bound, bool& /* overflow */)
  {
    x += t;
    return bound == -1 || x <= bound;
  }
  static bool
  addScaled(mpz_class& defect, const mpz_class& coefficient, const Step& t, bool& /* overflow */)
  {
    mpz_addmul(defect.get_mpz_t(), coefficient.get_mpz_t(), t.get_mpz_t());
    return true;
  }
  static bool
  increment(mpz_class& x, bool& /* overflow */)
  {
    ++x;
    return true;
  }
  static bool
  add(mpz_class& defect, const mpz_class& coefficient, bool& /* overflow */)
  {
    defect += coefficient;
    return true;
  }
};

// Whether every entry of v is 0.
template<class Number>
bool
isZeroVector(const Vector<Number>& v)
{
  for (const Number& x : v)
    {
      if (!CompletionArithmetic<Number>::isZero(x))
        return false;
    }
  return true;
}

// Whether v is componentwise >= one of the solutions.
template<class Number>
bool
coveredBySolution(const Vector<Number>& v, const std::list<Vector<Number>>& solutions)
{
  int n = v.length();
  for (const Vector<Number>& s : solutions)
    {
      int i = 0;
      while (i < n && v[i] >= s[i])
        ++i;
      if (i == n)
        return true;
    }
  return false;
}

template<class Number>
class CompletionSearch
{
public:
  using NumberVec = Vector<Number>;

  // The next minimal solution of `equations` (nrVariables entries each)
  // within `upperBounds` (nrVariables entries), which is also appended to
  // `solutions`; false when the enumeration is over or has overflowed. The
  // arguments must be the same on every call.
  bool findNext(int nrVariables,
                const std::list<NumberVec>& equations,
                const NumberVec& upperBounds,
                std::list<NumberVec>& solutions,
                NumberVec& solution);
  bool overflowed() const { return overflow; }
  // A switch that, once raised, makes findNext answer false early, every
  // few thousand states; the search is left as it was, so that a later
  // call goes on from there. Null (the default) for none.
  void setStopSwitch(const volatile std::sig_atomic_t* flag) { stopSwitch = flag; }
  // Whether the last findNext stopped for the switch.
  bool stopped() const { return stoppedEarly; }

private:
  using Arithmetic = CompletionArithmetic<Number>;
  static constexpr unsigned STOP_CHECK_INTERVAL = 4096;

  struct State
  {
    NumberVec assignment;
    NumberVec defect;
    NatSet frozen;
  };

  void start(int nrVariables, const std::list<NumberVec>& equations, const NumberVec& upperBounds);

  Vector<State> stack;
  int stackTop = 0;
  State scratch;
  Number product;  // scalar products, kept to reuse its storage
  typename Arithmetic::Step step;
  bool overflow = false;
  const volatile std::sig_atomic_t* stopSwitch = nullptr;
  unsigned stopCheckCount = 0;
  bool stoppedEarly = false;
};

template<class Number>
void
CompletionSearch<Number>::start(int nrVariables, const std::list<NumberVec>& equations, const NumberVec& upperBounds)
{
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
      for (const NumberVec& e : equations)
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

template<class Number>
bool
CompletionSearch<Number>::findNext(int nrVariables,
                                   const std::list<NumberVec>& equations,
                                   const NumberVec& upperBounds,
                                   std::list<NumberVec>& solutions,
                                   NumberVec& solution)
{
  if (stack.length() == 0)
    start(nrVariables, equations, upperBounds);
  stoppedEarly = false;
  while (stackTop > 0 && !overflow)
    {
      if (stopSwitch != nullptr && (++stopCheckCount & (STOP_CHECK_INTERVAL - 1)) == 0 && *stopSwitch != 0)
        {
          stoppedEarly = true;
          return false;
        }
      State& s = stack[--stackTop];
      if (isZeroVector(s.defect))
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
          const Number& d = s.defect[k];
          int dSign = Arithmetic::sign(d);
          int count = 0;
          int last = -1;
          bool alive = (dSign == 0);
          for (int j = 0; j < nrVariables; ++j)
            {
              const Number& a = (*e)[j];
              if (!Arithmetic::isZero(a) && !s.frozen.contains(j))
                {
                  ++count;
                  last = j;
                  if (Arithmetic::opposite(a, dSign))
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
              if (!Arithmetic::forcedStep(d, (*e)[last], step) ||
                  !Arithmetic::raise(s.assignment[last], step, upperBounds[last], overflow) ||
                  coveredBySolution(s.assignment, solutions))
                {
                  outcome = drop;
                  break;
                }
              int k2 = 0;
              for (const NumberVec& e2 : equations)
                {
                  if (!Arithmetic::addScaled(s.defect[k2], e2[last], step, overflow))
                    break;
                  ++k2;
                }
              s.frozen.insert(last);
              outcome = pushBack;
              break;
            }
          ++e;
          ++k;
        }
      if (Arithmetic::CAN_OVERFLOW && overflow)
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
      Arithmetic::copy(scratch.assignment, s.assignment);
      Arithmetic::copy(scratch.defect, s.defect);
      scratch.frozen = s.frozen;
      for (int j = 0; j < nrVariables; ++j)
        {
          if (scratch.frozen.contains(j) || !Arithmetic::scalarProductNegative(equations, scratch.defect, j, product))
            continue;
          Number& x = scratch.assignment[j];
          if (!Arithmetic::increment(x, overflow))
            return false;
          if (!coveredBySolution(scratch.assignment, solutions))
            {
              State& n = stack[stackTop];
              Arithmetic::copy(n.assignment, scratch.assignment);
              Arithmetic::copy(n.defect, scratch.defect);
              int k2 = 0;
              for (const NumberVec& e : equations)
                {
                  if (!Arithmetic::add(n.defect[k2], e[j], overflow))
                    return false;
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

#endif
