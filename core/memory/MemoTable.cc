// Memoisation lookups and entries.
#include "core/memory/MemoTable.hh"

#include "core/DagNode.hh"
#include "core/Module.hh"
#include "core/memory/ModuleMemoMap.hh"
#include "core/RewritingContext.hh"

// A hit counts as one equation rewrite and is traced as a memo hit.
bool
MemoTable::memoLookup(SourceSet& sourceSet, DagNode* subject, RewritingContext& context)
{
  ModuleMemoMap* memoMap = getModule()->getMemoMap();
  int index = memoMap->indexOfSource(subject);
  int normalForm = memoMap->getToIndex(index);
  if (normalForm == -1)
    {
      // On a miss the index is kept, so that memoEnter can map this form to the normal form once
      // that is found.
      sourceSet.append(index);
      return false;
    }
  DagNode* result = memoMap->canonicalAt(normalForm);
  // Read once, so that the trace after the step is made only if the one before it was, even if the
  // flag changes in between.
  bool trace = RewritingContext::traceNeeded;
  if (trace)
    {
      context.traceBeforeEquation(subject, nullptr, RewritingContext::MEMOIZED);
      if (context.traceAbort())
        return false;
    }
  // The subject's own cell takes on the normal form, so whoever points at the subject sees the
  // result, while the member stays in the map for later hits.
  result->overwriteWithClone(subject);
  context.incrementEqCount();
  if (trace)
    context.traceAfterEquation(subject);
  return true;
}

void
MemoTable::memoEnter(SourceSet& sourceSet, DagNode* normalForm)
{
  ModuleMemoMap* memoMap = getModule()->getMemoMap();
  int index = memoMap->insertCanonical(normalForm);
  // With source indices 3 and 5 and a normal form at 7, both entries become 7, and a later lookup
  // of either form ends at member 7. An empty source set only enters the normal form.
  for (int i : sourceSet)
    memoMap->setToIndex(i, index);
}
