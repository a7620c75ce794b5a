// Dag nodes of strings.
#include "builtins/StringDagNode.hh"

#include <new>
#include <utility>

#include "builtins/StringSymbol.hh"

// Keeps a rope inside a theory word of a dag node, and builds such nodes in fresh cells or over
// old ones. Both constructors place the rope by hand and set the destructor flag, and the
// destructor ends the rope's life. Cloning copies the value, then the clone information.
static_assert(sizeof(Rope) <= sizeof(std::uint64_t), "a rope fits one theory word");

StringDagNode::StringDagNode(StringSymbol* symbol, const Rope& value)
  : NA_DagNode(symbol)
{
  // The class may add no fields, because overwrite builds it in a cell that held another kind of
  // node.
  static_assert(sizeof(StringDagNode) == sizeof(DagNode));
  new (&theoryWord(0)) Rope(value);
  setCallDtor();
}

StringDagNode::StringDagNode(StringSymbol* symbol, Rope&& value)
  : NA_DagNode(symbol)
{
  new (&theoryWord(0)) Rope(std::move(value));
  setCallDtor();
}

StringDagNode::~StringDagNode()
{
  value().~Rope();
}

std::uint64_t
StringDagNode::hash(std::uint64_t symbolHash, const Rope& value)
{
  std::uint32_t h = 0;
  Rope::size_type length = value.length();
  Rope::size_type start = length > 32 ? length - 32 : 0;
  // For "ab" h becomes 97, then 2 * 97 + 98 = 292. A byte of 0xFF adds -1.
  for (auto i = value.begin() + static_cast<Rope::difference_type>(start), e = value.end(); i != e; ++i)
    h = 2 * h + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*i)));
  return h ^ (symbolHash >> 16) ^ (symbolHash * symbolHash);
}

std::uint64_t
StringDagNode::hashValue()
{
  return hash(symbol()->getHashValue(), getValue());
}

int
StringDagNode::compareArguments(const DagNode* other) const
{
  return getValue().compare(static_cast<const StringDagNode*>(other)->getValue());
}

StringDagNode*
StringDagNode::overwrite(DagNode* old, StringSymbol* symbol, Rope value)
{
  std::uint8_t marked = prepareToOverwrite(old);
  StringDagNode* d = new (old) StringDagNode(symbol, std::move(value));
  d->setFlags(marked);
  return d;
}

void
StringDagNode::overwriteWithClone(DagNode* old)
{
  // Otherwise the node would be rebuilt over itself and copyCloneInfo would read the new node
  // instead of the original.
  if (old == this)
    return;
  StringDagNode* d = overwrite(old, static_cast<StringSymbol*>(symbol()), getValue());
  d->copyCloneInfo(this, d->getFlags() & (MARKED | CALL_DTOR));
}

DagNode*
StringDagNode::makeClone()
{
  StringDagNode* d = new StringDagNode(static_cast<StringSymbol*>(symbol()), getValue());
  d->copyCloneInfo(this, CALL_DTOR);
  return d;
}
