// Dag nodes of floats.
#include "builtins/FloatDagNode.hh"

#include <cstring>
#include <new>

#include "builtins/FloatSymbol.hh"

// Holds a double in a dag cell and hashes, compares, clones and overwrites it. The constructor
// stores minus zero as plus zero, so the two share one bit pattern and the bitwise hash agrees
// with compareValues, which finds them equal. Nodes are also built inside existing cells, hence
// the size assertion.
FloatDagNode::FloatDagNode(FloatSymbol* symbol, double value)
  : NA_DagNode(symbol)
{
  static_assert(sizeof(FloatDagNode) == sizeof(DagNode));
  theoryWord(0).real = canonical(value);
}

std::uint64_t
FloatDagNode::hash(std::uint64_t symbolHash, double value)
{
  std::uint64_t b;
  std::memcpy(&b, &value, sizeof b);
  // Folding in the high half matters to FloatTerm, which keeps 32 bits: 1.0 and 2.0 differ only in
  // their high halves.
  return b ^ (b >> 32) ^ (symbolHash >> 16) ^ (symbolHash * symbolHash);
}

std::uint64_t
FloatDagNode::hashValue()
{
  return hash(symbol()->getHashValue(), getValue());
}

int
FloatDagNode::compareArguments(const DagNode* other) const
{
  return compareValues(getValue(), static_cast<const FloatDagNode*>(other)->getValue());
}

FloatDagNode*
FloatDagNode::overwrite(DagNode* old, FloatSymbol* symbol, double value)
{
  std::uint8_t marked = prepareToOverwrite(old);
  FloatDagNode* d = new (old) FloatDagNode(symbol, value);
  d->setFlags(marked);
  return d;
}

void
FloatDagNode::overwriteWithClone(DagNode* old)
{
  double value = getValue();
  std::uint8_t marked = prepareToOverwrite(old);
  FloatDagNode* d = new (old) FloatDagNode(static_cast<FloatSymbol*>(symbol()), value);
  d->copyCloneInfo(this, marked);
}

DagNode*
FloatDagNode::makeClone()
{
  FloatDagNode* d = new FloatDagNode(static_cast<FloatSymbol*>(symbol()), getValue());
  d->copyCloneInfo(this);
  return d;
}
