// Gathering the alternatives of a match.
#include "core/subproblems/DisjunctionBuilder.hh"

#include "core/ExtensionInfo.hh"
#include "core/subproblems/LocalBinding.hh"
#include "core/subproblems/SubproblemDisjunction.hh"
#include "core/Substitution.hh"

// Keeps the first alternative unwrapped and makes a disjunction only when a second one arrives, so
// a lone match avoids that layer. Options are recorded as differences from the base substitution.
// After the options are added, extraction hands over the result and clears the pointers it gave
// away, leaving the destructor just what was not taken.
DisjunctionBuilder::DisjunctionBuilder(Substitution& base)
  : empty(true),
    base(&base),
    firstDifference(nullptr),
    firstSubproblem(nullptr),
    firstExtensionInfo(nullptr),
    disjunction(nullptr)
{
}

DisjunctionBuilder::~DisjunctionBuilder()
{
  delete firstDifference;
  delete firstSubproblem;
  delete firstExtensionInfo;
  delete disjunction;
}

void
DisjunctionBuilder::addOption(Substitution& local, Subproblem* subproblem, ExtensionInfo* extensionInfo)
{
  // The caller's extension record is reused between options, so a filled one is cloned to keep
  // this option's data.
  ExtensionInfo* clone =
    (extensionInfo != nullptr && extensionInfo->isFilledByMatch()) ? extensionInfo->makeClone() : nullptr;
  LocalBinding* difference = local.diffAsLocalBinding(*base);
  if (empty)
    {
      firstDifference = difference;
      firstSubproblem = subproblem;
      firstExtensionInfo = clone;
      empty = false;
      return;
    }
  // The second option moves the stored first one into the disjunction ahead of itself; a third
  // goes straight to the append below.
  if (disjunction == nullptr)
    {
      disjunction = new SubproblemDisjunction;
      disjunction->setTargetExtensionInfo(extensionInfo);
      disjunction->addOption(firstDifference, firstSubproblem, firstExtensionInfo);
      // The disjunction now owns these objects; clearing the pointers prevents a double delete.
      firstDifference = nullptr;
      firstSubproblem = nullptr;
      firstExtensionInfo = nullptr;
    }
  disjunction->addOption(difference, subproblem, clone);
}

// A single alternative is asserted here and never wrapped in a
// disjunction.
bool
DisjunctionBuilder::extract(Substitution& solution, Subproblem*& returnedSubproblem, ExtensionInfo* extensionInfo)
{
  if (empty)
    return false;
  if (disjunction != nullptr)
    {
      returnedSubproblem = disjunction;
      disjunction = nullptr;
      // No option is chosen yet: the disjunction fills this record when it is solved.
      if (extensionInfo != nullptr)
        extensionInfo->setFilledByMatch(false);
      return true;
    }
  if (firstDifference != nullptr)
    {
      firstDifference->assertBindings(solution);
      delete firstDifference;
      firstDifference = nullptr;
    }
  returnedSubproblem = firstSubproblem;
  firstSubproblem = nullptr;
  if (firstExtensionInfo != nullptr)
    {
      if (extensionInfo != nullptr)
        extensionInfo->copy(firstExtensionInfo);
      delete firstExtensionInfo;
      firstExtensionInfo = nullptr;
    }
  else if (extensionInfo != nullptr)
    extensionInfo->setFilledByMatch(false);
  return true;
}
