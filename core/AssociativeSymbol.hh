// The shared base of associative operators: per-sort tables computed from
// the sort diagram that bound and prune matching, and the checks that the
// declarations are associative.
#ifndef QUIVE_CORE_ASSOCIATIVE_SYMBOL_HH
#define QUIVE_CORE_ASSOCIATIVE_SYMBOL_HH

#include "core/BinarySymbol.hh"
#include "core/sorts/Sort.hh"

class AssociativeSymbol : public BinarySymbol
{
public:
  enum Structure
  {
    // Terms of the sort may have arguments outside it.
    UNSTRUCTURED,
    // Closed under the operator, but terms with other arguments (or
    // membership axioms) may also have the sort.
    LIMIT_SORT,
    // A term has the sort exactly when all its arguments have it.
    PURE_SORT
  };

  // The bound of a sort on argument-list length when there is none.
  static constexpr int UNBOUNDED = 2147483647;

  AssociativeSymbol(int id, const Vector<int>& strategy, bool memoFlag, Term* identity = nullptr);

  Sort* getUniformSort() const { return uniformSort; }
  int sortBound(const Sort* sort) const { return sortBounds[sort->getIndexInKind()]; }
  Structure sortStructure(const Sort* sort) const { return sortStructures[sort->getIndexInKind()]; }

  void processIdentity();
  bool mightCollapseToThis(Term* pattern) const;

  void finalizeSortInfo() override;
  void fillInSortInfo(Term* subject) override;
  bool isConstructor(DagNode* subject) override;
  void setFrozen(const NatSet& frozen) override;

private:
  int resultSort(int left, int right) const { return traverse(traverse(0, left), right); }
  void checkUniformity();
  void countNonAssociativeTriples();
  void computeSortBounds();
  void computeSortStructures();

  Sort* uniformSort;
  Vector<int> sortBounds;
  Vector<Structure> sortStructures;
};

#endif
