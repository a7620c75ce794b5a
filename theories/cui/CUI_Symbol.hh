// The symbol of a binary operator with any of commutativity, a left or
// right identity and idempotence, but no associativity.
//
// Its nodes always hold two arguments and are brought back to normal form
// modulo the declared axioms whenever they are rewritten, sorted or
// instantiated (CUI_DagNode::normalizeAtTop): an argument equal to the
// identity on an identity side collapses the node to the other argument,
// two equal arguments of an idempotent operator collapse it to one of
// them, and the arguments of a commutative operator are put in the dag
// order. The factory gives a commutative operator with an identity both
// identity bits. The identity term is attached after construction.
#ifndef QUIVE_THEORIES_CUI_CUI_SYMBOL_HH
#define QUIVE_THEORIES_CUI_CUI_SYMBOL_HH

#include "core/BinarySymbol.hh"
#include "core/memory/MemoTable.hh"

class CUI_DagNode;

class CUI_Symbol : public BinarySymbol
{
public:
  enum Axioms
  {
    COMMUTATIVE = 1,
    LEFT_IDENTITY = 2,
    RIGHT_IDENTITY = 4,
    IDEMPOTENT = 8
  };

  CUI_Symbol(int id, const Vector<int>& strategy, bool memoFlag, int axioms);
  ~CUI_Symbol() override;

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
  void setFrozen(const NatSet& frozen) override;
  void computeGeneralizedSort(const SortBdds& sortBdds,
                              const Vector<int>& realToBdd,
                              DagNode* subject,
                              Vector<Bdd>& generalizedSort) override;
  void appendGeneralizedSort(const SortBdds& sortBdds,
                             const Vector<int>& realToBdd,
                             DagNode* subject,
                             Vector<Bdd>& generalizedSort) override;

  int getAxioms() const { return axioms; }
  bool comm() const { return (axioms & COMMUTATIVE) != 0; }
  bool leftId() const { return (axioms & LEFT_IDENTITY) != 0; }
  bool rightId() const { return (axioms & RIGHT_IDENTITY) != 0; }
  bool idem() const { return (axioms & IDEMPOTENT) != 0; }

protected:
  // The user strategy; with memoisation `memo` collects the memo indices
  // of the forms passed through. Answers whether the subject was rewritten
  // (or collapsed to a dag that is not reduced).
  bool rewriteWithStrategy(CUI_DagNode* subject, RewritingContext& context, MemoTable::SourceSet* memo);

private:
  // Brings both arguments to normal form.
  static void reduceArguments(CUI_DagNode* subject, RewritingContext& context);
  bool applyAtTop(DagNode* subject, RewritingContext& context, bool last);

  const int axioms;
};

#endif
