// Cuts of a sequence into bounded consecutive parts, in increasing order.
#include "foundation/SequencePartition.hh"

#include <climits>

namespace
{
// An unbounded (INT_MAX) operand makes the sum unbounded, and a sum too
// large for an int is as good as unbounded.
int
boundedSum(int a, int b)
{
  return (a > INT_MAX - b) ? INT_MAX : a + b;
}
}

SequencePartition::SequencePartition(int sequenceLength, int estimatedParts)
  : sequenceLength(sequenceLength),
    parts(0, estimatedParts),
    minSum(0),
    maxSum(0),
    closed(false)
{
}

void
SequencePartition::insertPart(int minLength, int maxLength)
{
  parts.append(Part{minLength, maxLength, minSum, maxSum, 0});
  minSum = boundedSum(minSum, minLength);
  maxSum = boundedSum(maxSum, maxLength);
}

void
SequencePartition::layOutBefore(int lastPart, int end)
{
  for (int k = lastPart; k >= 0; --k)
    {
      Part& p = parts[k];
      // max(end - maxLength, minBefore), written so that end - INT_MAX is
      // never formed.
      p.start = (end - p.minBefore <= p.maxLength) ? p.minBefore : end - p.maxLength;
      end = p.start;
    }
}

bool
SequencePartition::solve()
{
  int nrParts = parts.length();
  if (!closed)
    {
      closed = true;
      if (sequenceLength < minSum || sequenceLength > maxSum)
        {
          // Leave no boundary that could move, so that a later call
          // answers false too.
          for (Part& p : parts)
            p.start = p.maxBefore;
          return false;
        }
      layOutBefore(nrParts - 1, sequenceLength);
      return true;
    }
  // Move the first boundary that can go one place to the right: the parts
  // before it can take one more element and the part after keeps its
  // minimum.
  for (int i = 0; i < nrParts; ++i)
    {
      Part& p = parts[i];
      if (p.start < p.maxBefore && p.start + p.minLength < end(i))
        {
          ++p.start;
          layOutBefore(i - 1, p.start);
          return true;
        }
    }
  return false;
}
