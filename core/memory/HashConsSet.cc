// Hash-consed sets of dags.
#include "core/memory/HashConsSet.hh"

#include "core/DagNode.hh"
#include "foundation/PointerMap.hh"

namespace
{
// Canonical copies enter the arguments first, through insertCanonical;
// past this nesting depth the dags below are entered bottom up on an
// explicit stack instead, so that each copy finds its arguments entered.
constexpr int CANONICAL_RECURSION_LIMIT = 1000;
int canonicalDepth = 0;
// Nesting of insertions, which the bottom-up pass does not restart.
int insertionDepth = 0;
// From the first bottom-up pass until the outermost insertion returns:
// each dag entered since, mapped to its member when that is another node.
// The copies made above look their arguments up again, and a member that
// is a copy of the argument would be compared with it all the way down.
PointerMap* entered = nullptr;
const HashConsSet* enteredInto = nullptr;

inline void
remember(const HashConsSet* set, DagNode* dagNode, DagNode* member)
{
  if (entered != nullptr && enteredInto == set && member != dagNode)
    entered->setMap(dagNode, member);
}

inline void
forgetWhenOutermost()
{
  if (insertionDepth == 0 && entered != nullptr)
    {
      delete entered;
      entered = nullptr;
      enteredInto = nullptr;
    }
}
}  // namespace

// An equal member takes over the sort index of the dag when its own is not
// computed: a missing index is -1, all bits set, so the bitwise AND keeps
// whichever index is known (and a known index when both are).
int
HashConsSet::insertCanonical(DagNode* dagNode)
{
  DagNode* original = dagNode;
  if (entered != nullptr && enteredInto == this)
    {
      if (void* member = entered->getMap(dagNode))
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
          remember(this, original, member);
          return index;
        }
    }
  if (canonicalDepth >= CANONICAL_RECURSION_LIMIT)
    return insertBottomUp(dagNode, hashValue, false);
  ++canonicalDepth;
  ++insertionDepth;
  DagNode* canonical = dagNode->symbol()->canonicalCopy(dagNode, this);
  --insertionDepth;
  --canonicalDepth;
  remember(this, original, canonical);
  int index = insert(canonical, hashValue);
  forgetWhenOutermost();
  return index;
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
  ++insertionDepth;
  DagNode* canonical = dagNode->symbol()->canonicalCopyAlways(dagNode, this);
  --insertionDepth;
  --canonicalDepth;
  remember(this, dagNode, canonical);
  int index = insert(canonical, hashValue);
  forgetWhenOutermost();
  return index;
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
  if (entered == nullptr)
    {
      entered = new PointerMap(1024);
      enteredInto = this;
    }
  // A pass for another set nested in an insertion here keeps its own map.
  PointerMap* savedMap = nullptr;
  const HashConsSet* savedSet = nullptr;
  if (enteredInto != this)
    {
      savedMap = entered;
      savedSet = enteredInto;
      entered = new PointerMap(1024);
      enteredInto = this;
    }
  PointerMap& map = *entered;
  ++insertionDepth;
  auto absent = [this, &map](DagNode* d) {
    return map.getMap(d) == nullptr && (size() == 0 || indexOf(d, static_cast<unsigned int>(d->hashValue())) == -1);
  };
  RawDagArgumentIterator* a = dagNode->arguments();
  for (; a != nullptr && a->valid(); a->next())
    {
      DagNode* argument = a->argument();
      if (absent(argument))
        DagNode::visitBottomUp(argument, absent, [this, &map](DagNode* d) {
          map.setMap(d, canonicalAt(insertCanonical(d)));
        });
    }
  delete a;
  Symbol* s = dagNode->symbol();
  DagNode* canonical = fresh ? s->canonicalCopyAlways(dagNode, this) : s->canonicalCopy(dagNode, this);
  --insertionDepth;
  remember(this, dagNode, canonical);
  if (savedSet != nullptr)
    {
      delete entered;
      entered = savedMap;
      enteredInto = savedSet;
    }
  canonicalDepth = savedDepth;
  int index = insert(canonical, hashValue);
  forgetWhenOutermost();
  return index;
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
  DagNode* member = static_cast<DagNode*>(stored);
  DagNode* probe = static_cast<DagNode*>(pointer);
  // The table holds 32 bits of the hash; when both nodes keep all 64, a
  // difference there settles a collision without walking the dags.
  if (member != probe && member->isFlagged(DagNode::HASH_VALID) && probe->isFlagged(DagNode::HASH_VALID) &&
      member->hashValue() != probe->hashValue())
    return false;
  return member->equal(probe);
}
