// The term of an iterated operator: s^count(argument) in statements,
// patterns and right-hand sides.
//
// Invariant: the count is at least 1, and once the term is normalised its
// argument is not an S_Term of the same symbol. `abstractionIndex` is -1
// unless the argument may collapse to a variable or to this symbol, in
// which case it is the slot of the variable through which a pattern
// matches the argument (set by computeGroundOutFlags).
#ifndef QUIVE_THEORIES_S_S_TERM_HH
#define QUIVE_THEORIES_S_S_TERM_HH

#include <gmpxx.h>

#include "core/RawArgumentIterator.hh"
#include "core/Term.hh"

class S_Symbol;

class S_Term : public Term
{
public:
  // Takes the argument over.
  S_Term(S_Symbol* symbol, const mpz_class& count, Term* argument);
  // A deep copy of `original` topped by `symbol`, translating the argument
  // through the map when there is one.
  S_Term(const S_Term& original, S_Symbol* symbol, SymbolMap* translator);
  // Deletes only the term itself; deepSelfDestruct deletes the argument.
  ~S_Term() override = default;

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
  void computeGroundOutFlags(VariableInfo& variableInfo) override;
  Term* instantiate(const Vector<Term*>& varBindings, SymbolMap* translator) override;

  S_Symbol* symbol() const;
  const mpz_class& getCount() const { return count; }
  Term* getArgument() const { return argument; }
  int getAbstractionIndex() const { return abstractionIndex; }

private:
  // Whether the argument may collapse to a variable or to this symbol.
  bool argumentMayCollapseHere() const;

  mpz_class count;
  Term* argument;
  int abstractionIndex;
};

// Iterates over the one argument of an S term.
class S_ArgumentIterator : public RawArgumentIterator
{
public:
  explicit S_ArgumentIterator(Term* argument) : current(argument) {}

  bool valid() const override { return current != nullptr; }
  Term* argument() const override { return current; }
  void next() override { current = nullptr; }

private:
  Term* current;
};

#endif
