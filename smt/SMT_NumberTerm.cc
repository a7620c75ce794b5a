// SMT numbers in terms.
#include "smt/SMT_NumberTerm.hh"

#include "core/SymbolMap.hh"
#include "smt/SMT_NumberDagNode.hh"
#include "smt/SMT_NumberSymbol.hh"

// Holds an SMT number as a leaf term whose value is fixed at construction, and carries it into
// other modules and into dags. Hashing and ordering go through the static functions of
// SMT_NumberDagNode, so a term and a dag node with the same symbol and value agree on their hash
// and compare as 0.
SMT_NumberTerm::SMT_NumberTerm(SMT_NumberSymbol* symbol, const mpq_class& value)
  : NA_Term(symbol),
    value(value)
{
}

SMT_NumberSymbol*
SMT_NumberTerm::numberSymbol() const
{
  return static_cast<SMT_NumberSymbol*>(symbol());
}

// A number symbol is always mapped to a number symbol; anything else the
// translation makes of it (an operator mapped to a term) is its own.
Term*
SMT_NumberTerm::deepCopy(SymbolMap* translator) const
{
  if (translator == nullptr)
    return new SMT_NumberTerm(numberSymbol(), value);
  Symbol* target = translator->translateSymbol(symbol());
  if (SMT_NumberSymbol* s = dynamic_cast<SMT_NumberSymbol*>(target))
    return new SMT_NumberTerm(s, value);
  // The cast also gives null for a null target, so that case comes here as well.
  return translator->translateTerm(this);
}

Term*
SMT_NumberTerm::instantiate(const Vector<Term*>& /* varBindings */, SymbolMap* translator)
{
  return new SMT_NumberTerm(static_cast<SMT_NumberSymbol*>(translator->findTargetSymbol(symbol())), value);
}

Term*
SMT_NumberTerm::normalize(bool /* full */, bool& changed)
{
  // A number has no arguments to put in order, so normalizing comes down to storing the hash, and
  // the term stays the same object.
  changed = false;
  setHashValue(SMT_NumberDagNode::hash(symbol()->getHashValue(), value));
  return this;
}

int
SMT_NumberTerm::compareArguments(const Term* other) const
{
  return SMT_NumberDagNode::compareValues(value, static_cast<const SMT_NumberTerm*>(other)->value);
}

int
SMT_NumberTerm::compareArgumentsToDag(const DagNode* other) const
{
  return SMT_NumberDagNode::compareValues(value, static_cast<const SMT_NumberDagNode*>(other)->getValue());
}

void
SMT_NumberTerm::overwriteWithDagNode(DagNode* old) const
{
  SMT_NumberDagNode::overwrite(old, numberSymbol(), value);
}

DagNode*
SMT_NumberTerm::makeDagNode() const
{
  return new SMT_NumberDagNode(numberSymbol(), value);
}
