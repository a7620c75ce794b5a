// Enumeration of the cuts of a sequence into consecutive parts whose
// lengths lie within per-part bounds.
//
// Each part records the sums of the minimum and maximum lengths of the
// parts before it (INT_MAX once any of them is unbounded), and its start in
// the current cut; a part ends where the next starts, the last at the
// sequence length. The first cut gives every part as much as it may, last
// part first, while its predecessors keep their minimum total. Read as the
// starts of parts 1..last, the last most significant, cuts come in
// increasing order.
#ifndef QUIVE_FOUNDATION_SEQUENCE_PARTITION_HH
#define QUIVE_FOUNDATION_SEQUENCE_PARTITION_HH

#include "foundation/Vector.hh"

class SequencePartition
{
public:
  SequencePartition(int sequenceLength, int estimatedParts);

  // maxLength INT_MAX means unbounded.
  void insertPart(int minLength, int maxLength);
  // The first call yields the first cut, each later call the next one;
  // false when there is none left.
  bool solve();
  int start(int part) const { return parts[part].start; }
  int end(int part) const
  {
    int next = part + 1;
    return next < parts.length() ? parts[next].start : sequenceLength;
  }

  struct Part
  {
    int minLength;
    int maxLength;
    int minBefore;
    int maxBefore;
    int start;
  };

private:
  void layOutBefore(int lastPart, int end);

  int sequenceLength;
  Vector<Part> parts;
  int minSum;
  int maxSum;
  bool closed;
};

#endif
