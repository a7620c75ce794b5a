// The membership axioms that may apply at the top of a symbol's dags,
// ordered so that axioms for smaller sorts (larger indices) come first, and
// their application to lower a dag's sort.
#ifndef QUIVE_CORE_SORT_CONSTRAINT_TABLE_HH
#define QUIVE_CORE_SORT_CONSTRAINT_TABLE_HH

#include "foundation/Vector.hh"

class DagNode;
class RewritingContext;
class SortConstraint;

class SortConstraintTable
{
public:
  SortConstraintTable() : constraintsOrdered(false) {}

  void addSortConstraint(SortConstraint* sortConstraint) { sortConstraints.append(sortConstraint); }
  const Vector<SortConstraint*>& getSortConstraints() const { return sortConstraints; }
  bool sortConstraintFree() const { return sortConstraints.empty(); }
  bool safeToInspectSortConstraints() const { return constraintsOrdered; }

  void arrangeSortConstraints();
  void constrainToSmallerSort(DagNode* subject, RewritingContext& context);
  static bool sortConstraintLt(SortConstraint* a, SortConstraint* b);

  virtual void compileSortConstraints();
  virtual bool acceptSortConstraint(SortConstraint* sortConstraint) = 0;

protected:
  ~SortConstraintTable() = default;

private:
  bool constraintsOrdered;
  Vector<SortConstraint*> sortConstraints;
};

#endif
