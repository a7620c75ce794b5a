// Dag nodes of quoted identifiers.
#include "builtins/QuotedIdentifierDagNode.hh"

#include <cstring>

#include "foundation/Token.hh"

QuotedIdentifierDagNode::QuotedIdentifierDagNode(QuotedIdentifierSymbol* symbol, int idCode)
  : NA_DagNode(symbol)
{
  // The overwriting methods build this node inside a cell that held another node, so it may add no
  // data member to DagNode; the token code goes into a theory word instead.
  static_assert(sizeof(QuotedIdentifierDagNode) == sizeof(DagNode));
  theoryWord(0).integer = idCode;
}

std::uint32_t
QuotedIdentifierDagNode::hash(std::uint32_t symbolHash, int idCode)
{
  // Unsigned arithmetic wraps modulo 2^32, so no operand overflows. With symbolHash 3 and idCode 5
  // the result is 9 ^ 0 ^ 5 = 12.
  return symbolHash * symbolHash ^ (symbolHash >> 16) ^ static_cast<std::uint32_t>(idCode);
}

std::uint64_t
QuotedIdentifierDagNode::hashValue()
{
  return hash(symbol()->getHashValue(), getIdIndex());
}

int
QuotedIdentifierDagNode::compareArguments(const DagNode* other) const
{
  int otherCode = static_cast<const QuotedIdentifierDagNode*>(other)->getIdIndex();
  int idCode = getIdIndex();
  // Equal codes settle the comparison without reading any text. Otherwise the texts decide, not
  // the code numbers, so the order does not depend on which token was encoded first.
  return idCode == otherCode ? 0 : std::strcmp(Token::name(idCode), Token::name(otherCode));
}

void
QuotedIdentifierDagNode::overwriteWithClone(DagNode* old)
{
  int idCode = getIdIndex();
  std::uint8_t marked = prepareToOverwrite(old);
  QuotedIdentifierDagNode* d = new (old) QuotedIdentifierDagNode(static_cast<QuotedIdentifierSymbol*>(symbol()), idCode);
  d->copyCloneInfo(this, marked);
}

DagNode*
QuotedIdentifierDagNode::makeClone()
{
  QuotedIdentifierDagNode* d = new QuotedIdentifierDagNode(static_cast<QuotedIdentifierSymbol*>(symbol()), getIdIndex());
  d->copyCloneInfo(this);
  return d;
}

QuotedIdentifierDagNode*
QuotedIdentifierDagNode::overwrite(DagNode* old, QuotedIdentifierSymbol* symbol, int idCode)
{
  // The old node's mark must be taken before placement new rebuilds the cell; setFlags then puts
  // it back.
  std::uint8_t marked = prepareToOverwrite(old);
  QuotedIdentifierDagNode* d = new (old) QuotedIdentifierDagNode(symbol, idCode);
  d->setFlags(marked);
  return d;
}
