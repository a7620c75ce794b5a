// The shared base of two-argument operators with equational attributes
// (commutative, identity and idempotent ones, and through AssociativeSymbol
// the associative ones): the identity element, strategies for two
// interchangeable arguments, and the checks that collapses keep sorts.
#ifndef QUIVE_CORE_BINARY_SYMBOL_HH
#define QUIVE_CORE_BINARY_SYMBOL_HH

#include "core/memory/CachedDag.hh"
#include "core/Symbol.hh"

class BinarySymbol : public Symbol
{
public:
  enum PermuteStrategy
  {
    EAGER,
    SEMI_EAGER,
    LAZY
  };

  BinarySymbol(int id, bool memoFlag, Term* identity = nullptr);

  Term* getIdentity() const { return identity.getTerm(); }
  DagNode* getIdentityDag() { return identity.getDag(); }
  CachedDag& getIdentityCachedDag() { return identity; }
  // Replaces the identity (deleting the old one) and drops its cached dag.
  void setIdentity(Term* newIdentity);
  int getPermuteStrategy() const { return permuteStrategy; }
  // Whether the arguments of a term of this symbol are evaluated eagerly:
  // always with the eager strategy, below the top with the semi-eager one.
  bool
  argumentsEager(bool atTop) const
  {
    return permuteStrategy == EAGER || (permuteStrategy == SEMI_EAGER && !atTop);
  }
  bool leftIdentityCollapseChangesSort() const { return leftIdCollapseChangesSort; }
  bool rightIdentityCollapseChangesSort() const { return rightIdCollapseChangesSort; }
  // -1 not yet known, 0 no, 1 yes.
  int getIdentityContainsSelf() const { return identityContainsSelf; }
  void setIdentityContainsSelf(int value) { identityContainsSelf = value; }

  void setSymmetricStrategy(const Vector<int>& userStrategy);
  void setSymmetricFrozen(const NatSet& frozen);
  void processIdentity();
  bool identityMightMatch(Term* pattern);
  void checkLeftIdentityCollapse();
  void checkRightIdentityCollapse();
  void checkIdempotenceCollapse();
  void addSwappedDeclarations();
  // Whether this symbol occurs in the term, looking through the identities
  // of the binary symbols met (each module index visited once).
  bool mightOccurIn(Term* term, NatSet& visited);

  bool interSymbolPass() override;
  void reset() override;
  bool isStable() const override;

private:
  // The sort of (left, right) by the sort diagram.
  int resultSort(int left, int right) const { return traverse(traverse(0, left), right); }
  void checkIdentityCollapse(bool leftIdentity);

  int permuteStrategy;
  CachedDag identity;
  bool leftIdCollapseChangesSort;
  bool rightIdCollapseChangesSort;
  int identityContainsSelf;
};

#endif
