// Matching a pattern against the matched portion of a subject.
#include "core/ExtensionMatchSubproblem.hh"

#include "core/DagNode.hh"
#include "core/ExtensionInfo.hh"
#include "core/LhsAutomaton.hh"
#include "core/LocalBinding.hh"
#include "core/RewritingContext.hh"

ExtensionMatchSubproblem::ExtensionMatchSubproblem(LhsAutomaton* pattern,
                                                   ExtensionInfo* extensionInfo,
                                                   int nrVariables)
  : pattern(pattern),
    extensionInfo(extensionInfo),
    difference(nullptr),
    subproblem(nullptr),
    local(nrVariables)
{
}

ExtensionMatchSubproblem::~ExtensionMatchSubproblem()
{
  delete difference;
  delete subproblem;
}

// As for variable abstraction, except that the subject is built from the
// extension record; when the whole subject was matched it is cloned, since
// a rewrite in place may later overwrite the subject's own cell.
bool
ExtensionMatchSubproblem::solve(bool findFirst, RewritingContext& solution)
{
  if (findFirst)
    {
      DagNode* subject = extensionInfo->buildMatchedPortion();
      if (extensionInfo->isWholeMatched())
        subject = subject->makeClone();
      matchedPortion.setNode(subject);
      int nrVariables = local.getSize();
      for (int i = 0; i < nrVariables; ++i)
        local.bind(i, solution.value(i));
      subproblem = nullptr;
      if (!pattern->match(subject, local, subproblem, nullptr))
        {
          delete subproblem;
          subproblem = nullptr;
          matchedPortion.setNode(nullptr);
          return false;
        }
      difference = local.diffAsLocalBinding(solution);
      if (difference != nullptr)
        difference->assertBindings(solution);
      if (subproblem == nullptr || subproblem->solve(true, solution))
        return true;
    }
  else if (subproblem != nullptr && subproblem->solve(false, solution))
    return true;
  if (difference != nullptr)
    {
      difference->retractBindings(solution);
      delete difference;
      difference = nullptr;
    }
  delete subproblem;
  subproblem = nullptr;
  matchedPortion.setNode(nullptr);
  return false;
}
