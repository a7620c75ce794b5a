// A sort of a module.
//
// Once its module has closed the sort set, a sort belongs to a kind
// (ConnectedComponent) and carries its index within that kind. Indices are
// a topological order from the top down: every sort has a larger index than
// each of its supersorts, and index 0 is the kind's error sort. `leqSorts`
// holds the indices of every sort below or equal to this one, and
// `fastLeqBound` is the smallest index from which every index up to the
// last of the kind denotes such a sort, so that most subsort tests end with
// one comparison.
#ifndef QUIVE_CORE_SORT_HH
#define QUIVE_CORE_SORT_HH

#include <iosfwd>

#include "core/ModuleItem.hh"
#include "core/NamedEntity.hh"
#include "foundation/LineNumber.hh"
#include "foundation/NatSet.hh"
#include "foundation/Vector.hh"

class ConnectedComponent;

class Sort : public NamedEntity, public LineNumber, public ModuleItem
{
public:
  enum SpecialSorts
  {
    KIND = 0,
    ERROR_SORT = 0,
    FIRST_USER_SORT = 1,
    SORT_UNKNOWN = -1
  };

  explicit Sort(int id);

  // Records `subsort` as an immediate subsort of this sort.
  void insertSubsort(Sort* subsort);

  int getIndexInKind() const { return indexInKind; }
  int getFastLeqBound() const { return fastLeqBound; }
  ConnectedComponent* getKind() const { return kind; }
  const Vector<Sort*>& getSubsorts() const { return subsorts; }
  const Vector<Sort*>& getSupersorts() const { return supersorts; }
  const NatSet& getLeqSorts() const { return leqSorts; }

private:
  friend class ConnectedComponent;

  int indexInKind;
  int fastLeqBound;
  ConnectedComponent* kind;
  Vector<Sort*> subsorts;
  Vector<Sort*> supersorts;
  NatSet leqSorts;
};

// Whether the sort of index `index` (in `sort`'s kind) lies below or equal
// to `sort`.
inline bool
leq(int index, const Sort* sort)
{
  return index >= sort->getFastLeqBound() || sort->getLeqSorts().contains(index);
}

// Whether `sort1` lies below or equal to `sort2`; both are in one kind.
inline bool
leq(const Sort* sort1, const Sort* sort2)
{
  return leq(sort1->getIndexInKind(), sort2);
}

// "(sort not calculated)" for null; the sort's name; for the error sort of a
// kind, the kind's maximal sorts in brackets, separated by commas.
std::ostream& operator<<(std::ostream& s, const Sort* sort);

#endif
