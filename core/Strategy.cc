// Normalising a user's evaluation strategy.
#include "core/Strategy.hh"

#include <cstdlib>

// Reduces a user's list of argument numbers and zeros to a normal form, along with the sets of
// arguments evaluated at some point and evaluated before the first rewrite at the top. The work is
// done in locals: a standard strategy returns early with just the two flags set, and the vector
// and sets are stored only for a non-standard one. Frozen arguments are set independently of this.
void
Strategy::setStrategy(const Vector<int>& userStrategy, int nrArgs, bool memoFlag)
{
  standardStrategyFlag = true;
  unevaluatedArgumentsFlag = false;
  Vector<int> normalised;
  NatSet newEager;
  NatSet newEvaluated;
  if (userStrategy.empty())
    {
      if (!memoFlag)
        return;
      for (int i = 0; i < nrArgs; ++i)
        {
          normalised.append(i + 1);
          newEager.insert(i);
        }
      normalised.append(0);
      newEvaluated = newEager;
    }
  else
    {
      bool zeroAppended = false;
      for (int entry : userStrategy)
        {
          int c = std::abs(entry);
          if (c > nrArgs)
            continue;
          if (c > 0)
            {
              if (newEvaluated.contains(c - 1))
                continue;
              normalised.append(c);
              newEvaluated.insert(c - 1);
              // Only arguments listed before the first 0 are eager. With three arguments, 1 0 2
              // becomes 1 0 2 0: eager holds 0, evaluated holds 0 and 1, and position 2 sets the
              // unevaluated flag.
              if (!zeroAppended)
                newEager.insert(c - 1);
            }
          else if (normalised.empty() || normalised[normalised.length() - 1] != 0)
            {
              normalised.append(0);
              zeroAppended = true;
            }
        }
      if (normalised.empty() || normalised[normalised.length() - 1] != 0)
        normalised.append(0);
      if (!memoFlag && normalised.length() == nrArgs + 1)
        {
          bool standard = true;
          for (int i = 0; i < nrArgs; ++i)
            {
              if (normalised[i] != i + 1)
                standard = false;
            }
          if (standard)
            return;
        }
      for (int i = 0; i < nrArgs; ++i)
        {
          if (!newEvaluated.contains(i))
            unevaluatedArgumentsFlag = true;
        }
    }
  standardStrategyFlag = false;
  strategy = normalised;
  eager = newEager;
  evaluated = newEvaluated;
}

void
Strategy::setFrozen(const NatSet& newFrozen)
{
  frozen = newFrozen;
}
