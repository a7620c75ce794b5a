// Deque ends, refilled by halving the other side, the deque's sort and the
// left-to-right cursor.
#include "theories/au/AU_StackDeque.hh"

#include "theories/au/AU_Symbol.hh"

DagNode*
AU_StackDeque::topLeft()
{
  if (left == nullptr)
    {
      // With left empty, right holds all size elements; a lone one reads the same from either end,
      // so its stack just changes sides.
      if (size == 1)
        {
          left = right;
          right = nullptr;
        }
      else
        {
          AU_StackNode* newLeft;
          // Of 7 elements, right keeps the 3 nearest its top and the other 4 go to newLeft, pushed
          // so that the leftmost ends on top.
          right = AU_StackNode::splitStack(right, size, newLeft);
          left = newLeft;
        }
    }
  return left->topElement();
}

DagNode*
AU_StackDeque::topRight()
{
  if (right == nullptr)
    {
      if (size == 1)
        {
          right = left;
          left = nullptr;
        }
      else
        {
          AU_StackNode* newRight;
          left = AU_StackNode::splitStack(left, size, newRight);
          right = newRight;
        }
    }
  return right->topElement();
}

int
AU_StackDeque::dequeSort(const AU_Symbol* symbol) const
{
  if (right == nullptr)
    return AU_StackNode::leftStackSort(left, symbol);
  if (left == nullptr)
    return AU_StackNode::rightStackSort(right, symbol);
  return symbol->combineSorts(AU_StackNode::leftStackSort(left, symbol), AU_StackNode::rightStackSort(right, symbol));
}

AU_DequeCursor::AU_DequeCursor(const AU_StackDeque& deque)
  : remaining(deque.getSize()),
    current(deque.getLeft()),
    slot(0),
    rightStack(deque.getRight()),
    index(-1)
{
  if (remaining == 0)
    return;
  if (current != nullptr)
    slot = current->firstUsedSlot();
  else
    startRightStack();
}

// The cells above the bottom one, from the top down; the walk starts at
// slot 3 of the bottom cell.
void
AU_DequeCursor::startRightStack()
{
  // By now remaining counts right-stack elements only, and cells under the top are full: 9
  // elements lie as 1, 4 and 4, so k is 8 / 4 = 2.
  int k = (remaining - 1) / AU_StackNode::NR_SLOTS;
  rightCells.resize(k);
  const AU_StackNode* c = rightStack;
  for (int i = 0; i < k; ++i)
    {
      rightCells[i] = c;
      c = c->getNext();
    }
  current = c;
  slot = AU_StackNode::NR_SLOTS - 1;
  // next() decrements index before reading, so it starts one past the last saved cell; 0 or more
  // means the right stack.
  index = k;
}
