// Copying substitutions and recording how one differs from another.
#include "core/Substitution.hh"

#include "core/DagNode.hh"
#include "core/subproblems/LocalBinding.hh"

// Copies, marks and compares the active part of a binding array. Bindings past the active length
// may be left over from earlier use, so the loops here stop at that length.
void
Substitution::copyFrom(const Substitution& original)
{
  int length = original.activeLength;
  ensureSize(length);
  activeLength = length;
  for (int i = 0; i < length; ++i)
    bindings[i] = original.bindings[i];
}

void
Substitution::markBindings() const
{
  for (int i = 0; i < activeLength; ++i)
    {
      if (DagNode* d = bindings[i])
        d->mark();
    }
}

LocalBinding*
Substitution::diffAsLocalBinding(const Substitution& other) const
{
  // The differences are counted first because the LocalBinding is made for that number. Dags are
  // compared by pointer, and the other substitution must have storage up to this active length.
  int nrDifferences = 0;
  for (int i = 0; i < activeLength; ++i)
    {
      if (bindings[i] != other.bindings[i])
        ++nrDifferences;
    }
  if (nrDifferences == 0)
    return nullptr;
  LocalBinding* difference = new LocalBinding(nrDifferences);
  for (int i = 0; i < activeLength; ++i)
    {
      DagNode* d = bindings[i];
      if (d != other.bindings[i])
        difference->addBinding(i, d);
    }
  return difference;
}
