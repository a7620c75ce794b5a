// A kind: the sorts connected through the subsort relation.
//
// Sorts are numbered from the top down: index 0 is the error sort, which
// lies above every sort of the kind; indices 1 to `nrMaximalSorts` are the
// maximal sorts; every other sort has a larger index than each of its
// supersorts. The whole kind is built by the constructor from any one of
// its sorts; a subsort cycle, or more sorts than a 16-bit sort index can
// name, is reported and marks the module bad.
#ifndef QUIVE_CORE_CONNECTED_COMPONENT_HH
#define QUIVE_CORE_CONNECTED_COMPONENT_HH

#include <iosfwd>

#include "core/ModuleItem.hh"
#include "core/sorts/Sort.hh"
#include "foundation/NatSet.hh"
#include "foundation/Vector.hh"

class ConnectedComponent : public ModuleItem
{
public:
  // Sort indices are stored in 16 bits, with -1 meaning "not computed".
  static constexpr int MAX_NR_SORTS = 32768;

  explicit ConnectedComponent(Sort* firstSort);

  int getNrSorts() const { return nrSorts; }
  int getNrMaximalSorts() const { return nrMaximalSorts; }
  Sort* getSort(int index) const { return sorts[index]; }
  bool isErrorFree() const { return errorFree; }
  void clearErrorFree() { errorFree = false; }

  // Whether sort index i lies below or equal to sort index j.
  bool leq(int i, int j) const { return sorts[j]->getLeqSorts().contains(i); }
  const NatSet& getLeqSorts(int index) const { return sorts[index]->getLeqSorts(); }

  // Appends the maximal members of `sortIndices`, in increasing index order.
  void findMaximalSorts(const NatSet& sortIndices, Vector<Sort*>& maximalSorts) const;
  // The largest index whose sort lies above every member of `sortIndices`;
  // 0 (the error sort) when none does.
  int findLeastCommonSupersort(const NatSet& sortIndices) const;

private:
  void registerSort(Sort* sort);
  void placeSorts();
  void computeLeqSorts();

  int nrSorts;
  short nrMaximalSorts;
  bool errorFree;
  Vector<Sort*> sorts;
};

// Writes the kind's error sort, that is its maximal sorts in brackets.
std::ostream& operator<<(std::ostream& s, const ConnectedComponent* kind);

#endif
