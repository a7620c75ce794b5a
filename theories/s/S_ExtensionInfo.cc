// Extension records of towers.
#include "theories/s/S_ExtensionInfo.hh"

#include "theories/s/S_DagNode.hh"
#include "theories/s/S_Symbol.hh"

DagNode*
S_ExtensionInfo::buildMatchedPortion() const
{
  // A partial match builds a new node for the lower part: with subject s^7(u) and 2 applications
  // unmatched it returns s^5(u), sharing u with the subject.
  if (isWholeMatched())
    return subject;
  mpz_class scratch;
  mpz_class matched = subject->getCount(scratch) - unmatchedCount;
  return new S_DagNode(subject->symbol(), matched, subject->getArgument());
}

ExtensionInfo*
S_ExtensionInfo::makeClone() const
{
  S_ExtensionInfo* e = new S_ExtensionInfo(subject);
  e->copy(this);
  return e;
}

void
S_ExtensionInfo::copy(const ExtensionInfo* extensionInfo)
{
  // The cast is unchecked, so the source must be an S_ExtensionInfo. The copy takes over its
  // subject too.
  const S_ExtensionInfo* e = static_cast<const S_ExtensionInfo*>(extensionInfo);
  subject = e->subject;
  unmatchedCount = e->unmatchedCount;
  setFilledByMatch(e->isFilledByMatch());
  setWholeMatched(e->isWholeMatched());
}
