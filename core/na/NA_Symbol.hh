// The base of the symbols of constants that carry a value (floats,
// strings, quoted identifiers, SMT numbers).
#ifndef QUIVE_CORE_NA_SYMBOL_HH
#define QUIVE_CORE_NA_SYMBOL_HH

#include "core/Symbol.hh"

class NA_Symbol : public Symbol
{
public:
  explicit NA_Symbol(int id);

  bool eqRewrite(DagNode* subject, RewritingContext& context) override;
  void computeBaseSort(DagNode* subject) override;
  void normalizeAndComputeSort(DagNode* subject, RewritingContext& context) override;
  Term* createTerm(const Vector<Term*>& args) override;
  DagNode* createDagNode(const Vector<DagNode*>& args) override;
  void pushRedexPositions(DagNode* subject, Vector<RedexPosition>& redexStack, int parentIndex) override;
  bool isStable() const override;
  DagNode* canonicalCopy(DagNode* original, HashConsSet* hcs) override;
  DagNode* canonicalCopyAlways(DagNode* original, HashConsSet* hcs) override;
};

#endif
