// Variables in statements.
#include "core/variable/VariableTerm.hh"

#include "core/DagNode.hh"
#include "core/Substitution.hh"
#include "core/SymbolMap.hh"
#include "core/TermBag.hh"
#include "core/variable/VariableDagNode.hh"
#include "core/variable/VariableLhsAutomaton.hh"

// Implements a variable as a leaf term identified by its symbol and name, with a slot index that
// ties it to substitutions. The index starts at -1 and must be set through setIndex before the
// variable analyses, left-hand side compilation, partial comparison or instantiation use it as a
// position. Normalization and ordering work from symbol and name alone, so they need no index.
VariableTerm::VariableTerm(VariableSymbol* symbol, int name)
  : Term(symbol),
    NamedEntity(name),
    index(-1)
{
}

RawArgumentIterator*
VariableTerm::arguments() const
{
  return nullptr;
}

void
VariableTerm::deepSelfDestruct()
{
  delete this;
}

Term*
VariableTerm::deepCopy(SymbolMap* translator) const
{
  VariableSymbol* s = symbol();
  if (translator != nullptr)
    s = static_cast<VariableSymbol*>(translator->translateSymbol(s));
  // The copy keeps the name but starts with index -1, so it must be indexed again before it is
  // matched or instantiated.
  VariableTerm* copy = new VariableTerm(s, id());
  copy->setLineNumber(getLineNumber());
  return copy;
}

Term*
VariableTerm::normalize(bool /* full */, bool& changed)
{
  changed = false;
  // A variable has no arguments to reorder, so only the hash is set. With symbol hash 3 and name 5
  // it is 9 ^ 0 ^ 5 = 12.
  setHashValue(variableHash(symbol()->getHashValue(), id()));
  return this;
}

int
VariableTerm::compareArguments(const Term* other) const
{
  return id() - static_cast<const VariableTerm*>(other)->id();
}

int
VariableTerm::compareArgumentsToDag(const DagNode* other) const
{
  return id() - static_cast<const VariableDagNode*>(other)->id();
}

void
VariableTerm::findAvailableTerms(TermBag& availableTerms, bool eagerContext, bool atTop)
{
  if (!atTop)
    availableTerms.insertMatchedTerm(this, eagerContext);
}

void
VariableTerm::findEagerVariables(bool /* atTop */, NatSet& eagerVariables) const
{
  eagerVariables.insert(index);
}

void
VariableTerm::analyseConstraintPropagation(NatSet& boundUniquely) const
{
  boundUniquely.insert(index);
}

LhsAutomaton*
VariableTerm::compileLhs(bool matchAtTop,
                         const VariableInfo& /* variableInfo */,
                         NatSet& boundUniquely,
                         bool& subproblemLikely)
{
  // Patterns compiled after this one may count on the variable being bound once the automaton has
  // matched.
  boundUniquely.insert(index);
  subproblemLikely = false;
  return new VariableLhsAutomaton(index, getSort(), matchAtTop);
}

void
VariableTerm::markEagerArguments(int /* nrVariables */,
                                 const NatSet& /* eagerVariables */,
                                 const NatSet& /* problemVariables */)
{
}

int
VariableTerm::compileRhsConstruction(RhsBuilder& /* rhsBuilder */,
                                     VariableInfo& /* variableInfo */,
                                     TermBag& /* availableTerms */,
                                     bool /* eagerContext */)
{
  return 0;
}

DagNode*
VariableTerm::dagify()
{
  return new VariableDagNode(symbol(), id(), index);
}

bool
VariableTerm::subsumes(const Term* other, bool sameVariableSet) const
{
  if (sameVariableSet)
    {
      const VariableTerm* v = dynamic_cast<const VariableTerm*>(other);
      if (v != nullptr && v->symbol() == symbol() && v->id() == id())
        return true;
    }
  // Another occurrence in the context could hold the variable to a different value, so the sort
  // test below would not be enough.
  if (occursInContext().contains(index))
    return false;
  return leq(other->getSortIndex(), getSort());
}

Term::PartialComparison
VariableTerm::partialCompareUnstable(const Substitution& partialSubstitution, DagNode* other) const
{
  DagNode* binding = partialSubstitution.value(index);
  // Without a binding there is no value to order against other.
  if (binding == nullptr)
    return PARTIAL_UNDECIDED;
  if (binding == other)
    return PARTIAL_EQUAL;
  int r = binding->compare(other);
  return r < 0 ? PARTIAL_LESS : (r > 0 ? PARTIAL_GREATER : PARTIAL_EQUAL);
}

Term*
VariableTerm::instantiate(const Vector<Term*>& varBindings, SymbolMap* translator)
{
  Term* replacement = varBindings[index];
  // One binding may replace several occurrences, and deepSelfDestruct deletes a term outright, so
  // each occurrence needs its own copy.
  Term* copy = replacement->deepCopy(translator);
  copy->setLineNumber(replacement->getLineNumber());
  return copy;
}
