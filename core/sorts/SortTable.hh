// The operator declarations of one symbol and the decision tables compiled
// from them.
//
// The sort diagram gives the least sort of a term from its arguments' sort
// indices with one lookup per argument: state = 0, then for each argument
// state = sortDiagram[state + argument sort index]; the final state is the
// result's sort index. Each argument position is one level of blocks, one
// block of nrSorts entries per state of that level; entries of the last
// level are result sort indices, others the start of a block of the next
// level. The constructor diagram has the same shape and ends in 1 or 0. Both
// are built once, when the module closes its theory; building them checks
// preregularity and constructor consistency and reports the offending
// argument-sort tuples.
#ifndef QUIVE_CORE_SORT_TABLE_HH
#define QUIVE_CORE_SORT_TABLE_HH

#include <map>
#include <set>

#include <gmpxx.h>

#include "core/sorts/OpDeclaration.hh"
#include "foundation/Bdd.hh"
#include "foundation/NatSet.hh"
#include "foundation/Vector.hh"

class ConnectedComponent;
class DagNode;
class Sort;
class SortBdds;
class Term;

class SortTable
{
public:
  enum ConstructorStatus
  {
    IS_CONSTRUCTOR = 1,
    IS_NON_CONSTRUCTOR = 2,
    IS_COMPLEX = IS_CONSTRUCTOR | IS_NON_CONSTRUCTOR
  };

  explicit SortTable(int arity);

  void addOpDeclaration(const Vector<Sort*>& domainAndRange, bool constructorFlag);

  int getArity() const { return arity; }
  const Vector<OpDeclaration>& getOpDeclarations() const { return opDeclarations; }
  ConnectedComponent* domainComponent(int argNr) const { return componentVector[argNr]; }
  ConnectedComponent* rangeComponent() const { return componentVector[arity]; }
  const Vector<int>& getSortDiagram() const { return sortDiagram; }
  bool specialSortHandling() const { return sortDiagram.empty(); }
  Sort* getSingleNonErrorSort() const { return onlyNonErrorSort; }
  int getConstructorStatus() const { return constructorStatus; }
  // One step of the sort diagram walk.
  int traverse(int position, int sortIndex) const { return sortDiagram[position + sortIndex]; }
  // One step of the constructor diagram walk (status IS_COMPLEX only).
  int constructorTraverse(int position, int sortIndex) const { return constructorDiagram[position + sortIndex]; }

  // Whether every declaration's range is the error sort of its kind.
  bool kindLevelDeclarationsOnly() const;
  // The declarations whose range lies below or equal to `target` and whose
  // argument sorts are maximal among those declarations.
  const NatSet& maximalDeclarationSet(Sort* target);

  // Every argument sort of declaration j lies below or equal to the same
  // argument sort of declaration i.
  bool domainCovers(int i, int j) const;
  // From position `first` on, every argument sort of q lies below or equal
  // to the same argument sort of p.
  static bool domainCoversFrom(const Vector<Sort*>& p, const Vector<Sort*>& q, int first);
  // Whether some declaration of the set is a constructor; `unique` becomes
  // false when constructors and non-constructors are mixed.
  bool constructorStatusOfSet(const NatSet& declarations, bool& unique) const;
  // Index of a state equal to `state`, appending it when absent.
  static int findOrAppendState(Vector<NatSet>& states, const NatSet& state);

  virtual void compileOpDeclarations();
  virtual void fillInSortInfo(Term* subject) = 0;
  virtual void finalizeSortInfo();
  virtual bool canYieldErrorSort() const;
  virtual void computeSortFunctionBdds(const SortBdds& sortBdds, Vector<Bdd>& sortFunctionBdds) const;
  virtual void computeGeneralizedSort(const SortBdds& sortBdds,
                                      const Vector<int>& realToBdd,
                                      DagNode* subject,
                                      Vector<Bdd>& generalizedSort);
  virtual void appendGeneralizedSort(const SortBdds& sortBdds,
                                     const Vector<int>& realToBdd,
                                     DagNode* subject,
                                     Vector<Bdd>& generalizedSort);

protected:
  ~SortTable() = default;
  // The kinds of the arguments and the range, without a sort diagram: for
  // symbols whose sorts their values give (specialSortHandling holds).
  void compileKinds();

private:
  // A diagram position reached while counting bad tuples.
  struct Node
  {
    mpz_class count;
    int parent;
    int sortIndex;
  };

  template<class Reduce, class Leaf>
  void buildDiagram(Vector<int>& diagram, const NatSet& all, Reduce reduce, Leaf leaf);
  void buildSortDiagram();
  void buildConstructorDiagram();
  void buildMaximalOpDeclSets();
  int leastRangeSort(const NatSet& state, bool& unique) const;
  void removeSubsumed(NatSet& state, int firstPosition) const;
  void reduceConstructorState(NatSet& state, int firstPosition) const;
  bool constructorSubsumes(int i, int j, int firstPosition) const;
  void reportBadPositions(bool preregularity, const std::set<int>& badPositions) const;
  void computeBddVector(const SortBdds& sortBdds,
                        int level,
                        int position,
                        const Vector<int>& firstVariables,
                        std::map<int, Vector<Bdd>>& memo,
                        Vector<Bdd>& result) const;

  const int arity;
  Vector<OpDeclaration> opDeclarations;
  Vector<ConnectedComponent*> componentVector;
  Vector<int> sortDiagram;
  Sort* onlyNonErrorSort;
  Vector<int> constructorDiagram;
  int constructorStatus;
  Vector<NatSet> maximalDeclarationSets;
};

#endif
