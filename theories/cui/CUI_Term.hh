// The term of a CUI operator application, with the analyses that compile
// its patterns and right-hand sides.
//
// Invariant: a normalised term is in normal form modulo its operator's
// axioms (no identity on an identity side, no two equal arguments under
// idempotence, the arguments of a commutative operator in term order).
// The collapse flags, set by analyseArgumentCollapses, say how an instance
// may collapse: argument 1 may match the identity (the term may become
// argument 2), argument 2 may, or the two arguments may match one dag.
#ifndef QUIVE_THEORIES_CUI_CUI_TERM_HH
#define QUIVE_THEORIES_CUI_CUI_TERM_HH

#include "core/RawArgumentIterator.hh"
#include "core/Term.hh"

class CUI_Symbol;

class CUI_Term : public Term
{
public:
  // Takes the argument terms over.
  CUI_Term(CUI_Symbol* symbol, Term* first, Term* second);
  // A deep copy of `original` topped by `symbol`, translating the
  // arguments through the map when there is one.
  CUI_Term(const CUI_Term& original, CUI_Symbol* symbol, SymbolMap* translator);
  // Deletes only the term itself; deepSelfDestruct deletes the arguments.
  ~CUI_Term() override = default;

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
  void analyseArgumentCollapses() override;

  CUI_Symbol* symbol() const;
  Term* getArgument(int i) const { return argArray[i]; }
  bool mayCollapseLeft() const { return leftIdentityCollapse; }
  bool mayCollapseRight() const { return rightIdentityCollapse; }
  bool mayCollapseIdempotently() const { return idempotentCollapse; }

private:
  // Simulates constraint propagation through the arguments in both orders
  // and keeps the order that leaves more variables bound (argument 1 first
  // on a tie); answers whether argument 2 goes first.
  bool chooseMatchOrder(NatSet& boundUniquely) const;

  Term* argArray[2];
  bool leftIdentityCollapse;
  bool rightIdentityCollapse;
  bool idempotentCollapse;
};

// Iterates over the two arguments of a CUI term.
class CUI_ArgumentIterator : public RawArgumentIterator
{
public:
  explicit CUI_ArgumentIterator(Term* const* arguments) : argumentArray(arguments), position(0) {}

  bool valid() const override { return position < 2; }
  Term* argument() const override { return argumentArray[position]; }
  void next() override { ++position; }

private:
  Term* const* argumentArray;
  int position;
};

#endif
