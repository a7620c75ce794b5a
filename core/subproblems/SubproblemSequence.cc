// Conjunctions of subproblems.
#include "core/subproblems/SubproblemSequence.hh"

SubproblemSequence::SubproblemSequence(Subproblem* first, Subproblem* second)
  : sequence(0, 2)
{
  sequence.append(first);
  sequence.append(second);
}

SubproblemSequence::~SubproblemSequence()
{
  for (int i = sequence.length() - 1; i >= 0; --i)
    delete sequence[i];
}

// A member that finds a solution hands over to the next with findFirst
// set; one that runs out sends the previous one on to its next solution.
bool
SubproblemSequence::solve(bool findFirst, RewritingContext& solution)
{
  int nrSubproblems = sequence.length();
  int i = findFirst ? 0 : nrSubproblems - 1;
  for (;;)
    {
      findFirst = sequence[i]->solve(findFirst, solution);
      if (findFirst)
        {
          if (++i == nrSubproblems)
            return true;
        }
      else if (--i < 0)
        return false;
    }
}
