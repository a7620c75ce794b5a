// Terms of strings.
#include "builtins/StringTerm.hh"

#include "builtins/StringDagNode.hh"
#include "core/SymbolMap.hh"

// Builds, copies and compares string constants by their bytes. A constant has no arguments, so
// normalizing reports no change and just stores a hash, and instantiating ignores the bindings.
Term*
StringTerm::deepCopy(SymbolMap* translator) const
{
  Symbol* s = symbol();
  if (translator != nullptr)
    s = translator->translateSymbol(s);
  return new StringTerm(static_cast<StringSymbol*>(s), value);
}

Term*
StringTerm::normalize(bool /* full */, bool& changed)
{
  changed = false;
  // The dag node's own hash function is used, cut to 32 bits, so terms and dags hash the same
  // bytes the same way.
  setHashValue(static_cast<std::uint32_t>(StringDagNode::hash(symbol()->getHashValue(), value)));
  return this;
}

int
StringTerm::compareArguments(const Term* other) const
{
  return value.compare(static_cast<const StringTerm*>(other)->value);
}

int
StringTerm::compareArgumentsToDag(const DagNode* other) const
{
  return value.compare(static_cast<const StringDagNode*>(other)->getValue());
}

Term*
StringTerm::instantiate(const Vector<Term*>& /* varBindings */, SymbolMap* translator)
{
  // There is no null test here as in deepCopy: callers must pass a map.
  return new StringTerm(static_cast<StringSymbol*>(translator->findTargetSymbol(symbol())), value);
}

void
StringTerm::overwriteWithDagNode(DagNode* old) const
{
  StringDagNode::overwrite(old, static_cast<StringSymbol*>(symbol()), value);
}

DagNode*
StringTerm::makeDagNode() const
{
  return new StringDagNode(static_cast<StringSymbol*>(symbol()), value);
}
