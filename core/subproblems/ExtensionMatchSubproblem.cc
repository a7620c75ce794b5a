// Matching a pattern against the matched portion of a subject.
#include "core/subproblems/ExtensionMatchSubproblem.hh"

#include "core/DagNode.hh"
#include "core/ExtensionInfo.hh"
#include "core/subproblems/LocalBinding.hh"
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

// The subject is built from the extension record; when the whole subject was matched it is cloned, since
// a rewrite in place may later overwrite the subject's own cell.
bool
ExtensionMatchSubproblem::solve(bool findFirst, RewritingContext& solution)
{
  DagNode* subject = nullptr;
  if (findFirst)
    {
      subject = extensionInfo->buildMatchedPortion();
      if (extensionInfo->isWholeMatched())
        subject = subject->makeClone();
      matchedPortion.setNode(subject);
    }
  if (solveLocalMatch(findFirst, solution, pattern, subject, local, difference, subproblem))
    return true;
  matchedPortion.setNode(nullptr);
  return false;
}
