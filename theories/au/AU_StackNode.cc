// Persistent stack cells: pushes and pops by path copying, halving a stack
// to refill the empty side of a deque, reading stacks into arrays, cached
// sequence sorts and marking.
#include "theories/au/AU_StackNode.hh"

#include <cstddef>

#include "core/DagNode.hh"
#include "foundation/Vector.hh"
#include "theories/au/AU_Symbol.hh"

namespace
{
// Reads a stack from its top element downward.
class StackReader
{
public:
  explicit StackReader(const AU_StackNode* stack)
    : cell(stack),
      slot(stack == nullptr ? 0 : stack->firstUsedSlot())
  {
  }

  DagNode*
  next()
  {
    DagNode* d = cell->slot(slot);
    if (++slot == AU_StackNode::NR_SLOTS)
      {
        cell = cell->getNext();
        slot = 0;
      }
    return d;
  }

private:
  const AU_StackNode* cell;
  int slot;
};
}  // namespace

AU_StackNode*
AU_StackNode::allocate()
{
  static_assert(sizeof(AU_StackNode) == DagMemory::CELL_SIZE, "a stack node is one collector cell");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  static_assert(offsetof(AU_StackNode, flags) == DagMemory::FLAGS_OFFSET, "the flag byte sits where a dag node's does");
#pragma GCC diagnostic pop
  AU_StackNode* c = static_cast<AU_StackNode*>(DagMemory::allocateCell());
  c->sortIndex = -1;
  c->flags = 0;
  return c;
}

AU_StackNode*
AU_StackNode::copyOf(const AU_StackNode* cell)
{
  AU_StackNode* c = allocate();
  for (int i = 0; i < NR_SLOTS; ++i)
    c->slots[i] = cell->slots[i];
  c->next = cell->next;
  return c;
}

// A partly filled top cell is copied and its free slots filled first,
// unless only new cells may be made; every further element goes into new
// cells, four to a cell, each filled from slot 3 downward.
template<class Items>
AU_StackNode*
AU_StackNode::pushInOrder(AU_StackNode* stack, int n, Items items, bool onlyNewCells)
{
  if (n == 0)
    return stack;
  AU_StackNode* cell = stack;
  int slot = -1;
  if (!onlyNewCells && stack != nullptr)
    {
      int k = stack->firstUsedSlot();
      if (k > 0)
        {
          cell = copyOf(stack);
          slot = k - 1;
        }
    }
  for (int i = 0; i < n; ++i)
    {
      if (slot < 0)
        {
          AU_StackNode* c = allocate();
          c->next = cell;
          cell = c;
          slot = NR_SLOTS - 1;
        }
      cell->slots[slot--] = items(i);
    }
  for (; slot >= 0; --slot)
    cell->slots[slot] = nullptr;
  return cell;
}

AU_StackNode*
AU_StackNode::pushOne(AU_StackNode* stack, DagNode* dag)
{
  return pushInOrder(stack, 1, [dag](int) { return dag; }, false);
}

AU_StackNode*
AU_StackNode::pushRangeLeft(int n, DagNode* const* runEnd, AU_StackNode* stack)
{
  return pushInOrder(stack, n, [runEnd](int i) { return runEnd[-1 - i]; }, false);
}

AU_StackNode*
AU_StackNode::pushRangeRight(int n, DagNode* const* runStart, AU_StackNode* stack)
{
  return pushInOrder(stack, n, [runStart](int i) { return runStart[i]; }, false);
}

AU_StackNode*
AU_StackNode::buildLeftStack(int n, DagNode* const* runEnd, AU_StackNode* base)
{
  return pushInOrder(base, n, [runEnd](int i) { return runEnd[-1 - i]; }, true);
}

AU_StackNode*
AU_StackNode::buildRightStack(int n, DagNode* const* runStart, AU_StackNode* base)
{
  return pushInOrder(base, n, [runStart](int i) { return runStart[i]; }, true);
}

// The elements nearest this stack's top go first: `near` read from its top
// down, then `far` from its bottom up, so that far's top element ends on
// top. Far's elements are read into a scratch array first, since its
// cells link downward only.
AU_StackNode*
AU_StackNode::pushDeque(AU_StackNode* stack, int size, AU_StackNode* far, AU_StackNode* near)
{
  static Vector<DagNode*> farElements;
  int nrNear = 0;
  for (const AU_StackNode* c = near; c != nullptr; c = c->next)
    nrNear += NR_SLOTS - c->firstUsedSlot();
  int nrFar = size - nrNear;
  farElements.resize(nrFar);
  StackReader farReader(far);
  for (int i = 0; i < nrFar; ++i)
    farElements[i] = farReader.next();
  StackReader nearReader(near);
  DagNode** farEnd = farElements.begin() + nrFar;
  return pushInOrder(stack, size, [&nearReader, nrNear, farEnd](int i) {
    return i < nrNear ? nearReader.next() : farEnd[nrNear - 1 - i];
  }, false);
}

AU_StackNode*
AU_StackNode::popOne(AU_StackNode* stack)
{
  int k = stack->firstUsedSlot();
  if (k == NR_SLOTS - 1)
    return stack->next;
  AU_StackNode* c = allocate();
  for (int i = 0; i <= k; ++i)
    c->slots[i] = nullptr;
  for (int i = k + 1; i < NR_SLOTS; ++i)
    c->slots[i] = stack->slots[i];
  c->next = stack->next;
  return c;
}

// The half kept is laid out top down: its top cell takes the odd elements
// in its highest slots, every cell below four. The rest, read on in the
// same order, is pushed one by one onto a new stack of the opposite
// orientation.
AU_StackNode*
AU_StackNode::splitStack(AU_StackNode* stack, int size, AU_StackNode*& other)
{
  int half = size / 2;
  StackReader reader(stack);
  AU_StackNode* top = nullptr;
  AU_StackNode* below = nullptr;
  int inTop = (half - 1) % NR_SLOTS + 1;
  int slot = NR_SLOTS - inTop;
  for (int i = 0; i < half; ++i)
    {
      if (i == 0 || slot == NR_SLOTS)
        {
          AU_StackNode* c = allocate();
          c->next = nullptr;
          if (i == 0)
            {
              for (int j = 0; j < slot; ++j)
                c->slots[j] = nullptr;
              top = c;
            }
          else
            {
              below->next = c;
              slot = 0;
            }
          below = c;
        }
      below->slots[slot++] = reader.next();
    }
  other = pushInOrder(nullptr, size - half, [&reader](int) { return reader.next(); }, true);
  return top;
}

void
AU_StackNode::leftStackToArray(const AU_StackNode* stack, DagNode** arrayStart)
{
  DagNode** p = arrayStart;
  for (const AU_StackNode* c = stack; c != nullptr; c = c->next)
    {
      for (int i = c->firstUsedSlot(); i < NR_SLOTS; ++i)
        *p++ = c->slots[i];
    }
}

void
AU_StackNode::rightStackToArray(const AU_StackNode* stack, DagNode** arrayEnd)
{
  DagNode** p = arrayEnd;
  for (const AU_StackNode* c = stack; c != nullptr; c = c->next)
    {
      for (int i = c->firstUsedSlot(); i < NR_SLOTS; ++i)
        *--p = c->slots[i];
    }
}

// The cells below the top whose sorts are not cached are visited
// downward with their next pointers reversed, so that the way back up
// needs neither recursion nor a stack; the pointers are restored on the
// way back, each cell's sort being computed from the one below it. In a
// left stack a cell's elements stand before the cells below it, in a right
// stack after them.
int
AU_StackNode::stackSort(AU_StackNode* stack, const AU_Symbol* symbol, bool leftOrientation)
{
  if (stack->sortIndex >= 0)
    return stack->sortIndex;
  auto addCell = [symbol, leftOrientation](const AU_StackNode* c, int first, int r) {
    for (int i = NR_SLOTS - 1; i >= first; --i)
      {
        int s = c->slots[i]->getSortIndex();
        if (r < 0)
          r = s;
        else
          r = leftOrientation ? symbol->combineSorts(s, r) : symbol->combineSorts(r, s);
      }
    return r;
  };
  AU_StackNode* c = stack->next;
  AU_StackNode* up = nullptr;
  while (c != nullptr && c->sortIndex < 0)
    {
      AU_StackNode* down = c->next;
      c->next = up;
      up = c;
      c = down;
    }
  int r = c == nullptr ? -1 : c->sortIndex;
  AU_StackNode* below = c;
  while (up != nullptr)
    {
      AU_StackNode* u = up->next;
      r = addCell(up, 0, r);
      up->sortIndex = static_cast<std::int16_t>(r);
      up->next = below;
      below = up;
      up = u;
    }
  r = addCell(stack, stack->firstUsedSlot(), r);
  stack->sortIndex = static_cast<std::int16_t>(r);
  return r;
}

// A tail shared with a stack marked before is marked once: the walk stops
// at the first marked cell.
void
AU_StackNode::markStack(AU_StackNode* stack)
{
  for (AU_StackNode* c = stack; c != nullptr && !c->isMarked(); c = c->next)
    {
      c->setMarked();
      DagMemory::countLiveCell();
      for (int i = c->firstUsedSlot(); i < NR_SLOTS; ++i)
        c->slots[i]->mark();
    }
}
