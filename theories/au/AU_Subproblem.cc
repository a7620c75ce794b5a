// Solving an associative match's deferred part: placements of the blocks,
// layer by layer, then divisions of the runs between them.
#include "theories/au/AU_Subproblem.hh"

#include "theories/au/AU_DagNode.hh"
#include "theories/au/AU_ExtensionInfo.hh"

// Runs two nested searches over one array of layers: solvePatterns picks a node in each layer but
// the last, and solveVariables then divides the subjects between the chosen nodes. When the
// divisions of one placement run out, solve asks for the next placement, so divisions vary
// fastest. The layers keep the state of both searches between calls, which is what lets solve
// resume. At least one layer is required, since the first and last are indexed directly.
AU_Subproblem::AU_Subproblem(AU_DagNode* subject,
                             int firstSubterm,
                             int lastSubterm,
                             int nrLayers,
                             AU_ExtensionInfo* extensionInfo)
  : extensionInfo(extensionInfo),
    layers(new AU_Layer[nrLayers]),
    nrLayers(nrLayers)
{
  for (int i = 0; i < nrLayers; ++i)
    layers[i].initialize(subject);
  layers[0].setFirstSubject(firstSubterm);
  layers[nrLayers - 1].setLastSubject(lastSubterm);
  if (extensionInfo != nullptr)
    {
      layers[0].setLeftExtend(extensionInfo);
      layers[nrLayers - 1].setRightExtend(extensionInfo);
    }
}

AU_Subproblem::~AU_Subproblem()
{
  delete[] layers;
}

void
AU_Subproblem::complete()
{
  // With 4 layers this links 0 to 1 and 1 to 2; layer 2 has no successor with nodes. One or two
  // layers need no link.
  for (int i = 0; i + 2 < nrLayers; ++i)
    layers[i].link(layers[i + 1]);
}

bool
AU_Subproblem::acceptable() const
{
  if (extensionInfo == nullptr)
    return true;
  // The last index is inclusive: first 2 and last 2 cover one argument, which is refused unless an
  // extra identity raises the count to 2.
  int covered = extensionInfo->getLast() + 1 - extensionInfo->getFirst() + (extensionInfo->hasExtraIdentity() ? 1 : 0);
  return covered > 1;
}

// Success climbs to the next layer with a fresh start; failure falls back
// to the layer below for its next division.
bool
AU_Subproblem::solveVariables(int from, bool findFirst, RewritingContext& solution)
{
  int i = from;
  for (;;)
    {
      if (layers[i].solveVariables(findFirst, solution))
        {
          if (i == nrLayers - 1)
            {
              if (acceptable())
                return true;
              findFirst = false;
              continue;
            }
          ++i;
          findFirst = true;
        }
      else
        {
          if (i == 0)
            return false;
          --i;
          findFirst = false;
        }
    }
}

bool
AU_Subproblem::solvePatterns(bool findFirst, RewritingContext& solution)
{
  // Without blocks there is one empty placement: it succeeds on the first call and fails on the
  // second, which ends the loop in solve.
  if (nrLayers == 1)
    return findFirst;
  int k;
  if (findFirst)
    {
      layers[0].startAtFirstNode();
      k = 0;
    }
  else
    k = nrLayers - 2;
  for (;;)
    {
      if (layers[k].solvePatterns(findFirst, solution, layers[k + 1]))
        {
          ++k;
          findFirst = true;
          if (k == nrLayers - 1)
            return true;
        }
      else
        {
          if (k == 0)
            return false;
          --k;
          findFirst = false;
        }
    }
}

bool
AU_Subproblem::solve(bool findFirst, RewritingContext& solution)
{
  // Resuming starts at the last layer because its division was the latest choice made; the
  // placement stays until all divisions fail.
  if (!findFirst && solveVariables(nrLayers - 1, false, solution))
    return true;
  for (;;)
    {
      if (!solvePatterns(findFirst, solution))
        return false;
      if (solveVariables(0, true, solution))
        return true;
      findFirst = false;
    }
}
