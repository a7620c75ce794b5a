// SMT numbers in dags.
#include "smt/SMT_NumberDagNode.hh"

#include "smt/SMT_NumberSymbol.hh"

namespace
{
// Builds, hashes, compares, copies and overwrites dag nodes that own a GMP rational through theory
// word 0. Construction, cloning and overwriting all end in the private constructor, which takes
// the pointer over and asks for the destructor call that frees it. The hash is worked out on the
// first hashValue() and read back from theory word 2 after that.
constexpr unsigned long HASH_MODULUS = 2147483647;
}

SMT_NumberDagNode::SMT_NumberDagNode(SMT_NumberSymbol* symbol, const mpq_class& value)
  : SMT_NumberDagNode(symbol, new mpq_class(value))
{
}

SMT_NumberDagNode::SMT_NumberDagNode(SMT_NumberSymbol* symbol, mpq_class* value)
  : NA_DagNode(symbol)
{
  // A node is built in place over another node's cell, so a data member added to this class would
  // not fit.
  static_assert(sizeof(SMT_NumberDagNode) == sizeof(DagNode));
  theoryWord(0).pointer = value;
  setCallDtor();
}

SMT_NumberDagNode::~SMT_NumberDagNode()
{
  delete static_cast<mpq_class*>(theoryWord(0).pointer);
}

std::uint32_t
SMT_NumberDagNode::hash(std::uint32_t symbolHash, const mpq_class& value)
{
  // Truncating division answers the remainder of the absolute value.
  std::uint32_t n = static_cast<std::uint32_t>(mpz_tdiv_ui(value.get_num_mpz_t(), HASH_MODULUS));
  std::uint32_t d = static_cast<std::uint32_t>(mpz_tdiv_ui(value.get_den_mpz_t(), HASH_MODULUS));
  // For -3/2, n is 3 and d is 2, so the last operand is 6. The value 3/2 gets the same hash, and
  // compareArguments() tells the two apart.
  return (symbolHash * symbolHash) ^ (symbolHash >> 16) ^ (n * d);
}

std::uint64_t
SMT_NumberDagNode::hashValue()
{
  if (isFlagged(HASH_VALID))
    return theoryWord(2).bits;
  std::uint64_t h = hash(symbol()->getHashValue(), getValue());
  theoryWord(2).bits = h;
  setFlags(HASH_VALID);
  return h;
}

int
SMT_NumberDagNode::compareArguments(const DagNode* other) const
{
  return compareValues(getValue(), static_cast<const SMT_NumberDagNode*>(other)->getValue());
}

// The new rational is made before the old cell's destructor runs, since
// the value may belong to the node being overwritten.
SMT_NumberDagNode*
SMT_NumberDagNode::overwrite(DagNode* old, SMT_NumberSymbol* symbol, const mpq_class& value)
{
  mpq_class* copy = new mpq_class(value);
  std::uint8_t marked = prepareToOverwrite(old);
  SMT_NumberDagNode* d = new (old) SMT_NumberDagNode(symbol, copy);
  d->setFlags(marked);
  return d;
}

void
SMT_NumberDagNode::overwriteWithClone(DagNode* old)
{
  if (old == this)
    return;
  SMT_NumberDagNode* d = overwrite(old, static_cast<SMT_NumberSymbol*>(symbol()), getValue());
  d->copyCloneInfo(this, d->getFlags() & (MARKED | CALL_DTOR));
}

DagNode*
SMT_NumberDagNode::makeClone()
{
  SMT_NumberDagNode* d = new SMT_NumberDagNode(static_cast<SMT_NumberSymbol*>(symbol()), getValue());
  d->copyCloneInfo(this, CALL_DTOR);
  return d;
}
