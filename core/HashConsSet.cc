// Hash-consed sets of dags.
#include "core/HashConsSet.hh"

#include "core/DagNode.hh"
#include "foundation/PointerMap.hh"

namespace
{
// Canonical copies enter the arguments first, through insertCanonical;
// past this nesting depth the dags below are entered bottom up on an
// explicit stack instead, so that each copy finds its arguments entered.
constexpr int CANONICAL_RECURSION_LIMIT = 1000;
int canonicalDepth = 0;
// While the bottom-up pass runs: each dag it entered, mapped to its member.
// The copies that canonicalCopy asks for look their arguments up again, and
// a member that is a copy of the argument would be compared with it all
// the way down.
PointerMap* enteredBottomUp = nullptr;
}  // namespace

// An equal member takes over the sort index of the dag when its own is not
// computed: a missing index is -1, all bits set, so the bitwise AND keeps
// whichever index is known (and a known index when both are).
int
HashConsSet::insertCanonical(DagNode* dagNode)
{
  if (enteredBottomUp != nullptr)
    {
      if (void* member = enteredBottomUp->getMap(dagNode))
        dagNode = static_cast<DagNode*>(member);
    }
  unsigned int hashValue = static_cast<unsigned int>(dagNode->hashValue());
  if (size() != 0)
    {
      int index = indexOf(dagNode, hashValue);
      if (index != -1)
        {
          DagNode* member = canonicalAt(index);
          member->setSortIndex(member->getSortIndex() & dagNode->getSortIndex());
          return index;
        }
    }
  if (canonicalDepth >= CANONICAL_RECURSION_LIMIT)
    return insertBottomUp(dagNode, hashValue, false);
  ++canonicalDepth;
  DagNode* canonical = dagNode->symbol()->canonicalCopy(dagNode, this);
  --canonicalDepth;
  return insert(canonical, hashValue);
}

int
HashConsSet::insertFreshCopy(DagNode* dagNode)
{
  unsigned int hashValue = static_cast<unsigned int>(dagNode->hashValue());
  if (size() != 0)
    {
      int index = indexOf(dagNode, hashValue);
      if (index != -1)
        return index;
    }
  if (canonicalDepth >= CANONICAL_RECURSION_LIMIT)
    return insertBottomUp(dagNode, hashValue, true);
  ++canonicalDepth;
  DagNode* canonical = dagNode->symbol()->canonicalCopyAlways(dagNode, this);
  --canonicalDepth;
  return insert(canonical, hashValue);
}

// The dags below `dagNode` are entered first, bottom up, and then the copy
// of `dagNode` itself (a fresh one when asked) is made and entered: each
// copy finds the arguments of its dag entered already, so it recurses one
// level only, and the depth count starts afresh meanwhile.
int
HashConsSet::insertBottomUp(DagNode* dagNode, unsigned int hashValue, bool fresh)
{
  int savedDepth = canonicalDepth;
  canonicalDepth = 0;
  PointerMap* savedMap = enteredBottomUp;
  PointerMap entered(1024);
  enteredBottomUp = &entered;
  auto absent = [this, &entered](DagNode* d) {
    return entered.getMap(d) == nullptr &&
           (size() == 0 || indexOf(d, static_cast<unsigned int>(d->hashValue())) == -1);
  };
  RawDagArgumentIterator* a = dagNode->arguments();
  for (; a != nullptr && a->valid(); a->next())
    {
      DagNode* argument = a->argument();
      if (absent(argument))
        DagNode::visitBottomUp(argument, absent, [this, &entered](DagNode* d) {
          entered.setMap(d, canonicalAt(insertCanonical(d)));
        });
    }
  delete a;
  Symbol* s = dagNode->symbol();
  DagNode* canonical = fresh ? s->canonicalCopyAlways(dagNode, this) : s->canonicalCopy(dagNode, this);
  enteredBottomUp = savedMap;
  canonicalDepth = savedDepth;
  return insert(canonical, hashValue);
}

DagNode*
HashConsSet::canonicalAt(int index) const
{
  return static_cast<DagNode*>(member(index));
}

void
HashConsSet::markReachableNodes()
{
  int nrMembers = size();
  for (int i = 0; i < nrMembers; ++i)
    canonicalAt(i)->mark();
}

// Never used: every caller passes the dag's own structural hash.
unsigned int
HashConsSet::hash(void* /* pointer */) const
{
  return 0;
}

bool
HashConsSet::isEqual(void* stored, void* pointer) const
{
  return static_cast<DagNode*>(stored)->equal(static_cast<DagNode*>(pointer));
}
