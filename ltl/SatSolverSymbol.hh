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

#include "core/memory/CachedDag.hh"
#include "foundation/Bdd.hh"
#include "ltl/TemporalOperatorSymbol.hh"

class DagNodeSet;

class SatSolverSymbol : public TemporalOperatorSymbol<SatSolverSymbol>
{
public:
  explicit SatSolverSymbol(int id);

  bool eqRewrite(DagNode* subject, RewritingContext& context) override;

private:
  DagNode* makeModel(const DagNodeSet& propositions, const std::list<Bdd>& prefix, const std::list<Bdd>& cycle);
  DagNode* makeFormulaList(const DagNodeSet& propositions, const std::list<Bdd>& labels);
  // A conjunction of literals whose valuations all satisfy the label.
  DagNode* makeFormula(const DagNodeSet& propositions, const Bdd& label);

  Symbol* formulaListSymbol;
  Symbol* nilFormulaListSymbol;
  Symbol* modelSymbol;
  CachedDag falseTerm;

  friend class TemporalOperatorSymbol<SatSolverSymbol>;
  static constexpr const char* idHookPurpose = "SatSolverSymbol";
  static constexpr ResultHook resultHooks[] = {
    {"formulaListSymbol", &SatSolverSymbol::formulaListSymbol},
    {"nilFormulaListSymbol", &SatSolverSymbol::nilFormulaListSymbol},
    {"modelSymbol", &SatSolverSymbol::modelSymbol},
  };
  static constexpr TermHook termHook = {"falseTerm", &SatSolverSymbol::falseTerm};
};

#endif
