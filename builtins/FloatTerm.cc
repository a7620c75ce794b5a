// Terms of floats.
#include "builtins/FloatTerm.hh"

#include "builtins/FloatDagNode.hh"
#include "core/SymbolMap.hh"

// Holds a float constant as a term, and compares, copies and turns it into dag nodes. Values are
// made canonical on construction, and both hashing and ordering are borrowed from FloatDagNode, so
// terms and dags agree on them.
FloatTerm::FloatTerm(FloatSymbol* symbol, double value)
  : NA_Term(symbol),
    value(FloatDagNode::canonical(value))
{
}

Term*
FloatTerm::deepCopy(SymbolMap* translator) const
{
  Symbol* s = symbol();
  if (translator != nullptr)
    s = translator->translateSymbol(s);
  return new FloatTerm(static_cast<FloatSymbol*>(s), value);
}

Term*
FloatTerm::normalize(bool /* full */, bool& changed)
{
  changed = false;
  // Keeps the low 32 bits of the hash a dag node of the same symbol and value computes.
  setHashValue(static_cast<std::uint32_t>(FloatDagNode::hash(symbol()->getHashValue(), value)));
  return this;
}

int
FloatTerm::compareArguments(const Term* other) const
{
  return FloatDagNode::compareValues(value, static_cast<const FloatTerm*>(other)->value);
}

int
FloatTerm::compareArgumentsToDag(const DagNode* other) const
{
  return FloatDagNode::compareValues(value, static_cast<const FloatDagNode*>(other)->getValue());
}

// A constant has no variables, so the bindings are ignored. Unlike deepCopy, this needs a non-null
// translator.
Term*
FloatTerm::instantiate(const Vector<Term*>& /* varBindings */, SymbolMap* translator)
{
  return new FloatTerm(static_cast<FloatSymbol*>(translator->findTargetSymbol(symbol())), value);
}

void
FloatTerm::overwriteWithDagNode(DagNode* old) const
{
  FloatDagNode::overwrite(old, static_cast<FloatSymbol*>(symbol()), value);
}

DagNode*
FloatTerm::makeDagNode() const
{
  return new FloatDagNode(static_cast<FloatSymbol*>(symbol()), value);
}
