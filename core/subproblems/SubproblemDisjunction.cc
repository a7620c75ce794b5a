// Alternatives of a match, solved one after the other.
#include "core/subproblems/SubproblemDisjunction.hh"

#include "core/ExtensionInfo.hh"
#include "core/subproblems/LocalBinding.hh"
#include "core/RewritingContext.hh"

// Owns its options and frees their parts here. Solving walks them in order, and the selected index
// survives between calls, so a later request resumes inside the option that last succeeded. Each
// option asserts its bindings on entry and retracts them before the next is tried.
SubproblemDisjunction::~SubproblemDisjunction()
{
  for (Option& o : options)
    {
      delete o.difference;
      delete o.subproblem;
      delete o.extensionInfo;
    }
}

void
SubproblemDisjunction::addOption(LocalBinding* difference, Subproblem* subproblem, ExtensionInfo* extensionInfo)
{
  Option o;
  o.difference = difference;
  o.subproblem = subproblem;
  o.extensionInfo = extensionInfo;
  options.append(o);
}

bool
SubproblemDisjunction::solve(bool findFirst, RewritingContext& solution)
{
  if (findFirst)
    selectedOption = 0;
  int nrOptions = options.length();
  for (; selectedOption < nrOptions; ++selectedOption)
    {
      Option& o = options[selectedOption];
      if (findFirst)
        {
          if (o.difference != nullptr && !o.difference->assertBindings(solution))
            continue;  // clashes with the bindings made so far
          // Copied before the nested solve, which may read the matched portion from this record.
          if (o.extensionInfo != nullptr && targetExtensionInfo != nullptr)
            targetExtensionInfo->copy(o.extensionInfo);
        }
      if (o.subproblem != nullptr)
        {
          if (o.subproblem->solve(findFirst, solution))
            return true;
        }
      else if (findFirst)
        return true;
      // An option without a nested subproblem has one solution, so a repeat request falls through
      // to here.
      if (o.difference != nullptr)
        o.difference->retractBindings(solution);
      // The next option has not been started, so it must be entered as a first request even when
      // the caller asked for a further solution.
      findFirst = true;
    }
  return false;
}
