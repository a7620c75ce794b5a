// The symbol that tops every variable of one sort: arity 0, its single
// declaration giving the variable's sort.
#ifndef QUIVE_CORE_VARIABLE_SYMBOL_HH
#define QUIVE_CORE_VARIABLE_SYMBOL_HH

#include "core/Symbol.hh"

// Heads the term and dag forms of a variable and supplies the sort that its variables share. That
// sort is not kept in a field: it is read from the symbol's operator declarations on each request,
// and VariableTerm hands it to its matching automaton and tests against it in subsumption.
class VariableSymbol : public Symbol
{
public:
  explicit VariableSymbol(int id);

  // Entry 0 is read unchecked, so the declaration must be in place before anything asks for the
  // sort; the constructor receives only an id.
  Sort* getSort() const { return getOpDeclarations()[0].getRange(); }

  bool eqRewrite(DagNode* subject, RewritingContext& context) override;
  void computeBaseSort(DagNode* subject) override;
  void normalizeAndComputeSort(DagNode* subject, RewritingContext& context) override;
  Term* createTerm(const Vector<Term*>& args) override;
  DagNode* createDagNode(const Vector<DagNode*>& args) override;
  void pushRedexPositions(DagNode* subject, Vector<RedexPosition>& redexStack, int parentIndex) override;
  Term* dagToTerm(DagNode* dagNode) override;
  bool isStable() const override;
  DagNode* canonicalCopy(DagNode* original, HashConsSet* hcs) override;
  DagNode* canonicalCopyAlways(DagNode* original, HashConsSet* hcs) override;
  void computeGeneralizedSort(const SortBdds& sortBdds,
                              const Vector<int>& realToBdd,
                              DagNode* subject,
                              Vector<Bdd>& generalizedSort) override;
  void appendGeneralizedSort(const SortBdds& sortBdds,
                             const Vector<int>& realToBdd,
                             DagNode* subject,
                             Vector<Bdd>& generalizedSort) override;
};

#endif
