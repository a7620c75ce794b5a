// A variable occurring in a statement: its symbol (hence its sort), its
// name and, once indexed, its slot in the statement's substitution.
#ifndef QUIVE_CORE_VARIABLE_TERM_HH
#define QUIVE_CORE_VARIABLE_TERM_HH

#include "core/NamedEntity.hh"
#include "core/Term.hh"
#include "core/variable/VariableSymbol.hh"

class VariableTerm : public Term, public NamedEntity
{
public:
  VariableTerm(VariableSymbol* symbol, int name);

  VariableSymbol* symbol() const { return static_cast<VariableSymbol*>(Term::symbol()); }
  Sort* getSort() const { return symbol()->getSort(); }
  int getIndex() const { return index; }
  void setIndex(int newIndex) { index = newIndex; }

  RawArgumentIterator* arguments() const override;
  void deepSelfDestruct() override;
  Term* deepCopy(SymbolMap* translator = nullptr) const override;
  Term* normalize(bool full, bool& changed) override;
  int compareArguments(const Term* other) const override;
  int compareArgumentsToDag(const DagNode* other) const override;
  void findAvailableTerms(TermBag& availableTerms, bool eagerContext, bool atTop = false) override;
  void findEagerVariables(bool atTop, NatSet& eagerVariables) const override;
  void analyseConstraintPropagation(NatSet& boundUniquely) const override;
  LhsAutomaton* compileLhs(bool matchAtTop,
                           const VariableInfo& variableInfo,
                           NatSet& boundUniquely,
                           bool& subproblemLikely) override;
  void markEagerArguments(int nrVariables, const NatSet& eagerVariables, const NatSet& problemVariables) override;
  int compileRhsConstruction(RhsBuilder& rhsBuilder,
                             VariableInfo& variableInfo,
                             TermBag& availableTerms,
                             bool eagerContext) override;
  DagNode* dagify() override;
  bool subsumes(const Term* other, bool sameVariableSet) const override;
  PartialComparison partialCompareUnstable(const Substitution& partialSubstitution, DagNode* other) const override;
  Term* instantiate(const Vector<Term*>& varBindings, SymbolMap* translator) override;

  // The variable hash: (k * k) ^ (k >> 16) ^ name, k being the symbol's
  // hash value; the dag form computes the same in 64 bits.
  static std::uint32_t variableHash(std::uint32_t k, int name)
  {
    return (k * k) ^ (k >> 16) ^ static_cast<std::uint32_t>(name);
  }

private:
  int index;
};

// A variable term prints as a term.
inline std::ostream&
operator<<(std::ostream& s, const VariableTerm* variable)
{
  return s << static_cast<const Term*>(variable);
}

#endif
