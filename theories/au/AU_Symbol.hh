// The symbol of an associative operator, with an optional left identity,
// right identity or both.
//
// Every term and dag of the operator keeps its arguments as one flat list:
// a dag is an AU_DagNode (a flat array) or an AU_DequeDagNode (a persistent
// deque), the form changing in place. The symbol rewrites such dags with
// equations and rules at the top, with extension, normalises them and
// computes their sorts.
//
// Invariants: `oneSidedId` is leftId != rightId. `useDeque` is true at
// construction exactly when the identity is not one-sided and the strategy
// is the standard one, and it is cleared for good once the symbol has an
// equation; so a deque-form dag never has an equation of its own top
// symbol to try, and a symbol with a one-sided identity, a user strategy
// or memoisation keeps all its dags in array form.
#ifndef QUIVE_THEORIES_AU_AU_SYMBOL_HH
#define QUIVE_THEORIES_AU_AU_SYMBOL_HH

#include <cstddef>

#include "core/AssociativeSymbol.hh"
#include "core/DagNode.hh"
#include "core/Term.hh"

class AU_DagNode;

class AU_Symbol : public AssociativeSymbol
{
public:
  AU_Symbol(int id, const Vector<int>& strategy, bool memoFlag, bool leftId, bool rightId, Term* identity = nullptr);

  bool hasLeftId() const { return leftId; }
  bool hasRightId() const { return rightId; }
  bool hasOneSidedId() const { return oneSidedId; }
  bool hasIdentity() const { return getIdentity() != nullptr; }
  bool useDeque() const { return useDequeFlag; }

  // Whether position i of a flat list whose last index is `last` may absorb
  // the identity.
  bool
  identityAllowedAt(int i, int last) const
  {
    return (i > 0 && rightId) || (i < last && leftId);
  }
  // Whether the dag equals the identity element.
  bool
  isIdentity(const DagNode* d) const
  {
    Term* id = getIdentity();
    return id != nullptr && id->symbol() == d->symbol() && id->compareArgumentsToDag(d) == 0;
  }
  // Whether a sort admits the identity element.
  bool
  takeIdentity(const Sort* sort) const
  {
    Term* id = getIdentity();
    return id != nullptr && leq(id->getSortIndex(), sort);
  }

  // How many of a subject's arguments the dag d stands for when it is to be
  // found inside the subject's argument list; leftEnd/rightEnd say that the
  // place touches the subject's first/last argument. `nasty` is set when
  // the count may be one less (a one-sided identity at the edge where it
  // cannot vanish).
  int countMatchedArguments(DagNode* d, bool leftEnd, bool rightEnd, bool& nasty);

  DagNode* ruleRewrite(DagNode* subject, RewritingContext& context) override;
  bool eqRewrite(DagNode* subject, RewritingContext& context) override;
  DagNode* argumentToReduceFirst(DagNode* subject) override;
  void computeBaseSort(DagNode* subject) override;
  void normalizeAndComputeSort(DagNode* subject, RewritingContext& context) override;
  Term* createTerm(const Vector<Term*>& args) override;
  DagNode* createDagNode(const Vector<DagNode*>& args) override;
  void pushRedexPositions(DagNode* subject, Vector<RedexPosition>& redexStack, int parentIndex) override;
  Term* dagToTerm(DagNode* dagNode) override;
  void postOpDeclarationPass() override;
  UnificationSubproblem* makeUnificationSubproblem(int index) override;
  DagNode* canonicalCopy(DagNode* original, HashConsSet* hcs) override;
  DagNode* canonicalCopyAlways(DagNode* original, HashConsSet* hcs) override;
  void compileEquations() override;
  void computeGeneralizedSort(const SortBdds& sortBdds,
                              const Vector<int>& realToBdd,
                              DagNode* subject,
                              Vector<Bdd>& generalizedSort) override;
  void appendGeneralizedSort(const SortBdds& sortBdds,
                             const Vector<int>& realToBdd,
                             DagNode* subject,
                             Vector<Bdd>& generalizedSort) override;

  // Brings a dag to normal form in place and gives it its sort.
  static void reduceArgument(DagNode* d, RewritingContext& context);
  // Gives a dag whose sort is unknown its sort, without reducing it.
  static void
  sortArgument(DagNode* d, RewritingContext& context)
  {
    if (d->getSortIndex() == Sort::SORT_UNKNOWN)
      d->symbol()->normalizeAndComputeSort(d, context);
  }
  // The sort of a dag once it is known to be irreducible, as the unique
  // sort index of its symbol directs.
  static void setSortOfReduced(DagNode* d, RewritingContext& context);

  // The sort of (left, right) by the sort diagram.
  int
  combineSorts(int left, int right) const
  {
    const Vector<int>& diagram = getSortDiagram();
    return diagram[diagram[left] + right];
  }

private:
  bool rewriteWithStrategy(DagNode* subject, RewritingContext& context);
  bool rewriteWithStrategyMemo(MemoTable::SourceSet& from, DagNode* subject, RewritingContext& context);
  // Arguments not yet reduced are replaced by reducible copies and reduced.
  void copyAndReduceArguments(DagNode* subject, RewritingContext& context);
  // Array-form node with theory byte 0: sorts the arguments (without
  // reducing them) and normalises; false when the node collapsed.
  bool sortAndNormalize(DagNode* subject, RewritingContext& context);

  // Chains of nested lists of this symbol (AU_NestedLists.cc).
  // An argument that is such a list, not yet reduced (in array form).
  bool unreducedNestedList(const DagNode* d) const;
  // One whose sort is unknown (array form, theory byte 0).
  bool unsortedNestedList(const DagNode* d) const;
  // Brings the arguments of d, which include unreduced nested lists, and
  // those lists' arguments to normal form. True when d is then in normal
  // form (the chain was taken as one list, normalised, and no equation
  // applies); false when its nested lists were reduced level by level and
  // d's own normalisation and equations are still to come.
  bool reduceNestedLists(AU_DagNode* d, RewritingContext& context);
  // Sorts the arguments of d, which include unsorted nested lists, and
  // those lists' arguments, and normalises d; false when d collapsed.
  bool sortNestedLists(AU_DagNode* d, RewritingContext& context);
  DagNode** installFlatList(AU_DagNode* d, const Vector<DagNode*>& elements, int& oldCount, std::size_t& oldBytes);
  bool someEquationMatches(AU_DagNode* d, RewritingContext& context);
  DagNode* makeCanonical(DagNode* original, HashConsSet* hcs, int firstChanged, DagNode* firstCopy);

  bool leftId;
  bool rightId;
  bool oneSidedId;
  bool useDequeFlag;
};

#endif
