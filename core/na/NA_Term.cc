// Terms of valued constants: everything that does not depend on the value.
#include "core/na/NA_Term.hh"

#include "core/na/NA_LhsAutomaton.hh"
#include "core/na/NA_RhsAutomaton.hh"
#include "core/RhsBuilder.hh"
#include "core/VariableInfo.hh"

// Handles terms without subterms, so the analyses that would visit arguments or variables do
// nothing. The work left is compilation: each side of an equation gets an automaton that points
// back to this term and takes the value from it.
RawArgumentIterator*
NA_Term::arguments() const
{
  return nullptr;
}

void
NA_Term::deepSelfDestruct()
{
  // With no subterms to destroy first, deleting the object is enough; the term must come from new
  // and not be used afterwards.
  delete this;
}

// Nothing is offered for sharing, so each compiled occurrence of a constant gets its own automaton
// and node.
void
NA_Term::findAvailableTerms(TermBag& /* availableTerms */, bool /* eagerContext */, bool /* atTop */)
{
}

void
NA_Term::findEagerVariables(bool /* atTop */, NatSet& /* eagerVariables */) const
{
}

void
NA_Term::analyseConstraintPropagation(NatSet& /* boundUniquely */) const
{
}

LhsAutomaton*
NA_Term::compileLhs(bool /* matchAtTop */,
                    const VariableInfo& /* variableInfo */,
                    NatSet& /* boundUniquely */,
                    bool& subproblemLikely)
{
  // The automaton's match always returns a null subproblem, so this answer is exact.
  subproblemLikely = false;
  return new NA_LhsAutomaton(this);
}

void
NA_Term::markEagerArguments(int /* nrVariables */, const NatSet& /* eagerVariables */, const NatSet& /* problemVariables */)
{
}

int
NA_Term::compileRhsConstruction(RhsBuilder& rhsBuilder,
                                VariableInfo& variableInfo,
                                TermBag& /* availableTerms */,
                                bool /* eagerContext */)
{
  // The same index goes to the automaton, which binds the built node there, and to the caller,
  // which can then refer to that node.
  int index = variableInfo.makeConstructionIndex();
  rhsBuilder.addRhsAutomaton(new NA_RhsAutomaton(this, index));
  return index;
}

DagNode*
NA_Term::dagify()
{
  return makeDagNode();
}
