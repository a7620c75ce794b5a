// The matched portion of an extension match and copies of the record.
#include "theories/au/AU_ExtensionInfo.hh"

#include "theories/au/AU_DagNode.hh"

// Builds the matched run of the subject's arguments as a dag on demand, and duplicates the record
// for makeClone.
DagNode*
AU_ExtensionInfo::buildMatchedPortion() const
{
  if (isWholeMatched())
    return subject;
  // Bounds are inclusive: first 2 and last 4 give 3 arguments.
  return subject->makeSegment(first, last - first + 1, extraIdentity);
}

ExtensionInfo*
AU_ExtensionInfo::makeClone() const
{
  AU_ExtensionInfo* e = new AU_ExtensionInfo(subject);
  e->copy(this);
  return e;
}

void
AU_ExtensionInfo::copy(const ExtensionInfo* extensionInfo)
{
  const AU_ExtensionInfo* e = static_cast<const AU_ExtensionInfo*>(extensionInfo);
  setFilledByMatch(e->isFilledByMatch());
  setWholeMatched(e->isWholeMatched());
  subject = e->subject;
  // After a whole match the bounds are not read, so they stay uncopied.
  if (!e->isWholeMatched())
    {
      first = e->first;
      last = e->last;
      extraIdentity = e->extraIdentity;
    }
}
