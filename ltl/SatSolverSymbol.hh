// The built-in LTL satisfiability operator: applied to a formula, it
// answers the falseTerm hook when no infinite sequence of valuations
// satisfies it, and otherwise a model: a prefix and a cycle of
// propositional formulas, each list a formula for each position, the
// cycle repeated forever.
//
// The formula is reduced with the module's equations and must then be in
// negative normal form; otherwise the operator gives an advisory and
// behaves as a free operator, as it does while a hook is missing.
#ifndef QUIVE_LTL_SAT_SOLVER_SYMBOL_HH
#define QUIVE_LTL_SAT_SOLVER_SYMBOL_HH

#include <list>

#include "core/CachedDag.hh"
#include "foundation/Bdd.hh"
#include "ltl/TemporalSymbol.hh"

class DagNodeSet;

class SatSolverSymbol : public TemporalSymbol
{
public:
  explicit SatSolverSymbol(int id);

  bool eqRewrite(DagNode* subject, RewritingContext& context) override;
  void postInterSymbolPass() override;
  void reset() override;
  bool attachIdHook(const char* purpose, const Vector<const char*>& data) override;
  bool attachOpHook(const char* purpose, Symbol* op) override;
  bool attachTermHook(const char* purpose, Term* term) override;
  void copyHooks(Symbol* original, SymbolMap* map) override;
  bool listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data) override;
  void listOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols) override;
  void listTermHooks(Vector<const char*>& purposes, Vector<Term*>& terms) override;

private:
  struct ResultHook
  {
    const char* purpose;
    Symbol* SatSolverSymbol::* member;
  };
  static const ResultHook resultHooks[];

  bool hooksBound() const;
  DagNode* makeModel(const DagNodeSet& propositions, const std::list<Bdd>& prefix, const std::list<Bdd>& cycle);
  DagNode* makeFormulaList(const DagNodeSet& propositions, const std::list<Bdd>& labels);
  // A conjunction of literals whose valuations all satisfy the label.
  DagNode* makeFormula(const DagNodeSet& propositions, const Bdd& label);

  Symbol* formulaListSymbol;
  Symbol* nilFormulaListSymbol;
  Symbol* modelSymbol;
  CachedDag falseTerm;
};

#endif
