// The application of the rules with one label (or of every rule, "all"),
// once, anywhere in the term or only at its top, optionally with some of
// the rule's variables fixed in advance (r[X <- t, ...]) and with one
// substrategy for each rewrite fragment of the rule's condition
// (r{s, ...}).
//
// The fixed values are kept as normalised terms with their dags, made on
// first need and kept alive with the strategy; `values` is parallel to
// `variables`.
#ifndef QUIVE_STRATEGIES_APPLICATION_STRATEGY_HH
#define QUIVE_STRATEGIES_APPLICATION_STRATEGY_HH

#include "foundation/Vector.hh"
#include "strategies/StrategyExpression.hh"

class CachedDag;
class DagRoot;
class Term;

class ApplicationStrategy : public StrategyExpression
{
public:
  // label: a rule label's name code, or -1 for every rule. The variable
  // and value terms and the substrategies become owned here.
  ApplicationStrategy(int label,
                      const Vector<Term*>& variables,
                      const Vector<Term*>& values,
                      const Vector<StrategyExpression*>& substrategies);
  ~ApplicationStrategy() override;

  int getLabel() const { return label; }
  bool getTop() const { return top; }
  // Restricts the application to the top of the term.
  void setTop() { top = true; }
  const Vector<Term*>& getVariables() const { return variables; }
  Term* getValue(int i) const;
  const Vector<StrategyExpression*>& getSubstrategies() const { return substrategies; }

  // The dags of the values, made on first need; parallel to getVariables.
  Vector<DagRoot*>& getValueDags();

  bool decompose(StrategicSearch& search, DecompositionProcess& process) override;

private:
  const int label;
  bool top;
  Vector<Term*> variables;
  Vector<CachedDag*> values;
  const Vector<StrategyExpression*> substrategies;
  // One root per value while its dag exists, for the rewrite searches that
  // take the values as their initial substitution.
  Vector<DagRoot*> valueDags;
};

#endif
