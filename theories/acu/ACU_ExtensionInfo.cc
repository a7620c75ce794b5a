// The matched and unmatched parts of an associative-commutative subject
// after a match with extension.
#include "theories/acu/ACU_ExtensionInfo.hh"

#include "theories/acu/ACU_Symbol.hh"
#include "theories/acu/ACU_TreeDagNode.hh"

// Turns the record of a match into dags for the matched and the left-over part, and copies the
// record itself. Both builders walk the subject's array form and must test the dag form of the
// left-over part before they read the vector. Pairs are written in subject order, which keeps the
// results sorted without a normalisation step, and they point at the subject's own argument dags.
DagNode*
ACU_ExtensionInfo::buildMatchedPortion() const
{
  if (isWholeMatched())
    return subject;
  ACU_DagNode* s = ACU_BaseDagNode::ensureArrayForm(subject);
  int n = s->length();
  // How many pairs survive is not known yet, so there is room for all n and setLength trims the
  // count at the end. From a^3 b with left-over counts {1, 1} only a^2 is written and the length
  // becomes 1.
  ACU_DagNode* matched = new ACU_DagNode(s->symbol(), n, ACU_BaseDagNode::NORMALIZED);
  ACU_Pair* q = matched->pairs();
  int j = 0;
  DagNode* left = unmatched.getNode();
  if (left == nullptr)
    {
      for (int i = 0; i < n; ++i)
        {
          int m = s->getMultiplicity(i) - unmatchedMultiplicity[i];
          if (m > 0)
            q[j++] = {s->getArgument(i), m};
        }
    }
  else if (left->symbol() == s->symbol())
    {
      // The left-over arguments are the subject's own dags, in order.
      ACU_DagNode* rest = ACU_BaseDagNode::ensureArrayForm(left);
      int k = 0;
      int restLength = rest->length();
      for (int i = 0; i < n; ++i)
        {
          DagNode* d = s->getArgument(i);
          int m = s->getMultiplicity(i);
          // The cursor k moves only on a hit. The comparison is by address, so an equal dag stored
          // elsewhere would not be subtracted.
          if (k < restLength && rest->getArgument(k) == d)
            m -= rest->getMultiplicity(k++);
          if (m > 0)
            q[j++] = {d, m};
        }
    }
  else
    {
      for (int i = 0; i < n; ++i)
        {
          DagNode* d = s->getArgument(i);
          int m = s->getMultiplicity(i);
          if (d == left)
            --m;
          if (m > 0)
            q[j++] = {d, m};
        }
    }
  matched->setLength(j);
  return matched;
}

// Meaningful only after a partial match, since the whole-matched flag is not tested here.
DagNode*
ACU_ExtensionInfo::buildUnmatchedPortion() const
{
  if (DagNode* d = unmatched.getNode())
    return d;
  ACU_DagNode* s = static_cast<ACU_DagNode*>(subject);
  int n = s->length();
  int nrPositive = 0;
  int last = -1;
  for (int i = 0; i < n; ++i)
    {
      if (unmatchedMultiplicity[i] > 0)
        {
          ++nrPositive;
          last = i;
        }
    }
  // A single copy is returned bare, because a node of the operator needs a total multiplicity of
  // at least 2.
  if (nrPositive == 1 && unmatchedMultiplicity[last] == 1)
    return s->getArgument(last);
  ACU_DagNode* d = new ACU_DagNode(s->symbol(), nrPositive, ACU_BaseDagNode::NORMALIZED);
  ACU_Pair* q = d->pairs();
  int j = 0;
  for (int i = 0; i < n; ++i)
    {
      int m = unmatchedMultiplicity[i];
      if (m > 0)
        q[j++] = {s->getArgument(i), m};
    }
  return d;
}

ExtensionInfo*
ACU_ExtensionInfo::makeClone() const
{
  ACU_ExtensionInfo* e = new ACU_ExtensionInfo(subject);
  e->copy(this);
  return e;
}

void
ACU_ExtensionInfo::copy(const ExtensionInfo* extensionInfo)
{
  const ACU_ExtensionInfo* other = static_cast<const ACU_ExtensionInfo*>(extensionInfo);
  setFilledByMatch(other->isFilledByMatch());
  setWholeMatched(other->isWholeMatched());
  subject = other->subject;
  if (!other->isWholeMatched())
    {
      if (DagNode* d = other->unmatched.getNode())
        unmatched.setNode(d);
      else
        {
          // The dag form takes precedence over the vector, so an old dag kept here would hide the
          // copied multiplicities.
          unmatched.setNode(nullptr);
          unmatchedMultiplicity = other->unmatchedMultiplicity;
        }
    }
  upperBound = other->upperBound;
}
