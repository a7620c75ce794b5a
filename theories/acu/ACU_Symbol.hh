// The symbol of a binary operator declared associative and commutative,
// with or without an identity element.
//
// A dag of the operator is reduced arguments first, then normalised modulo
// the axioms (flattened, sorted, merged, the identity dropped, collapsed to
// a lone argument) and then rewritten with the operator's equations at the
// top with extension. `useTree` allows the persistent tree form for large
// argument lists; the normaliser alone reads it. The built-in operators
// that derive from this class call the public rewriting helpers below
// (reduceArgumentsAndNormalize, makeDagNode, eqRewrite, ruleRewrite).
//
// Unification modulo these axioms waits for ACU_UnificationSubproblem2:
// every equation of the theory is queued by the dag nodes and solved there.
#ifndef QUIVE_THEORIES_ACU_ACU_SYMBOL_HH
#define QUIVE_THEORIES_ACU_ACU_SYMBOL_HH

#include "core/AssociativeSymbol.hh"
#include "theories/acu/ACU_BaseDagNode.hh"

class ACU_DagNode;
class ACU_TreeNode;

class ACU_Symbol : public AssociativeSymbol
{
public:
  ACU_Symbol(int id,
             const Vector<int>& strategy = Vector<int>(),
             bool memoFlag = false,
             Term* identity = nullptr,
             bool useTree = true);

  DagNode* ruleRewrite(DagNode* subject, RewritingContext& context) override;
  bool eqRewrite(DagNode* subject, RewritingContext& context) override;
  void computeBaseSort(DagNode* subject) override;
  void normalizeAndComputeSort(DagNode* subject, RewritingContext& context) override;
  Term* createTerm(const Vector<Term*>& args) override;
  DagNode* createDagNode(const Vector<DagNode*>& args) override;
  void pushRedexPositions(DagNode* subject, Vector<RedexPosition>& redexStack, int parentIndex) override;
  Term* dagToTerm(DagNode* dagNode) override;
  void postOpDeclarationPass() override;
  UnificationSubproblem* makeUnificationSubproblem(int index) override;
  int unificationPriority() const override;
  bool canResolveTheoryClash() override;
  DagNode* canonicalCopy(DagNode* original, HashConsSet* hcs) override;
  DagNode* canonicalCopyAlways(DagNode* original, HashConsSet* hcs) override;
  void compileOpDeclarations() override;
  void computeGeneralizedSort(const SortBdds& sortBdds,
                              const Vector<int>& realToBdd,
                              DagNode* subject,
                              Vector<Bdd>& generalizedSort) override;
  void appendGeneralizedSort(const SortBdds& sortBdds,
                             const Vector<int>& realToBdd,
                             DagNode* subject,
                             Vector<Bdd>& generalizedSort) override;

  bool useTree() const { return useTreeFlag; }

  // Sorts through the sort diagram: of f(x, y) for sort indices a and b; of
  // `sortIndex` combined with `running` m times (repeated squaring, so
  // about log2 m lookups); of m copies of one sort.
  int combineSorts(int a, int b) const { return traverse(traverse(0, a), b); }
  int
  combineTimes(int running, int sortIndex, int m) const
  {
    int power = sortIndex;
    for (;;)
      {
        if (m & 1)
          running = combineSorts(running, power);
        m >>= 1;
        if (m == 0)
          return running;
        power = combineSorts(power, power);
      }
  }
  int copiesSort(int sortIndex, int m) const { return m == 1 ? sortIndex : combineTimes(sortIndex, sortIndex, m - 1); }
  // The sort of the multiset a tree holds: the uniform sort at once when
  // it cannot be left, else through the subtree sort caches.
  int treeSort(ACU_TreeNode* root) const;
  // Whether the dag equals the identity (false without one).
  bool isIdentity(const DagNode* dag) const;

  // A fresh array node holding the i-th dag with the i-th multiplicity, in
  // the given order; it is normalised when next reduced.
  ACU_DagNode* makeDagNode(const Vector<DagNode*>& args, const Vector<int>& multiplicities);
  // For a fresh subject: reduces every argument and normalises; true when
  // the normalisation collapsed the node. Anything else is left alone.
  bool reduceArgumentsAndNormalize(DagNode* subject, RewritingContext& context);

protected:
  bool rewriteWithStrategy(DagNode* subject, RewritingContext& context);
  bool rewriteWithStrategyMemo(Vector<int>& memoIndices, DagNode* subject, RewritingContext& context);

private:
  // Gives every argument of unknown sort its sort, then normalises; true
  // when the node collapsed.
  bool sortArgumentsAndNormalize(DagNode* subject, RewritingContext& context);
  // Reduces each argument of the (array-form) subject through a copy when
  // it is shared and not reduced, then normalises; true when collapsed.
  bool copyReduceArgumentsAndNormalize(DagNode* subject, RewritingContext& context);
  void setSortOfReduced(DagNode* subject, RewritingContext& context);

  bool useTreeFlag;
};

inline ACU_Symbol*
ACU_BaseDagNode::symbol() const
{
  return static_cast<ACU_Symbol*>(DagNode::symbol());
}

#endif
