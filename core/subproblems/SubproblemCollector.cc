// Gathering the subproblems of one match.
#include "core/subproblems/SubproblemCollector.hh"

#include "core/subproblems/SubproblemSequence.hh"

SubproblemCollector::~SubproblemCollector()
{
  delete sequence;
  delete first;
}

// A single subproblem is never wrapped in a sequence.
void
SubproblemCollector::add(Subproblem* subproblem)
{
  if (subproblem == nullptr)
    return;
  if (sequence != nullptr)
    sequence->append(subproblem);
  else if (first != nullptr)
    {
      sequence = new SubproblemSequence(first, subproblem);
      first = nullptr;
    }
  else
    first = subproblem;
}

Subproblem*
SubproblemCollector::extract()
{
  Subproblem* result = sequence != nullptr ? static_cast<Subproblem*>(sequence) : first;
  sequence = nullptr;
  first = nullptr;
  return result;
}
