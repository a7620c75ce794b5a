// The base of the terms of valued constants; subclasses hold the value.
#ifndef QUIVE_CORE_NA_TERM_HH
#define QUIVE_CORE_NA_TERM_HH

#include "core/na/NA_Symbol.hh"
#include "core/Term.hh"

// Leaves the value to subclasses and supplies the rest of the term interface on top of a few value
// operations. Building goes through makeDagNode, for dagify and newly constructed nodes, or
// overwriteWithDagNode, for replacement in place; matching relies on compareArgumentsToDag.
// Compiled automata hold a plain pointer to the term, so it must stay alive as long as they are in
// use.
class NA_Term : public Term
{
public:
  explicit NA_Term(NA_Symbol* symbol) : Term(symbol) {}

  // Null stands for no arguments, so callers must test the result before using it.
  RawArgumentIterator* arguments() const override;
  void deepSelfDestruct() override;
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

  // Makes the cell `old` a node of this value.
  virtual void overwriteWithDagNode(DagNode* old) const = 0;
  // Runs again for each node constructed from this term, so it must leave the stored value usable
  // for the next call.
  virtual DagNode* makeDagNode() const = 0;
};

#endif
