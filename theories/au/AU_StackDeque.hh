// The deque value of the deque form of an associative list, and a cursor
// that visits its elements left to right.
//
// A deque is {size, left stack, right stack}: its elements are the left
// stack read from its top downward, then the right stack read from its
// bottom upward (AU_StackNode). Either stack may be empty; a deque held by
// a dag has at least one element. The value is copied freely: operations
// change the copy they are called on, never the cells it shares.
#ifndef QUIVE_THEORIES_AU_AU_STACK_DEQUE_HH
#define QUIVE_THEORIES_AU_AU_STACK_DEQUE_HH

#include "foundation/Vector.hh"
#include "theories/au/AU_StackNode.hh"

class AU_Symbol;
class DagNode;

class AU_StackDeque
{
public:
  AU_StackDeque() : size(0), left(nullptr), right(nullptr) {}
  AU_StackDeque(int size, AU_StackNode* left, AU_StackNode* right) : size(size), left(left), right(right) {}

  int getSize() const { return size; }
  AU_StackNode* getLeft() const { return left; }
  AU_StackNode* getRight() const { return right; }

  // The element at either end; an empty side is refilled from the other
  // first, by halving it.
  DagNode* topLeft();
  DagNode* topRight();
  void
  popLeft()
  {
    left = AU_StackNode::popOne(left);
    --size;
  }
  void
  popRight()
  {
    right = AU_StackNode::popOne(right);
    --size;
  }
  void
  pushLeft(DagNode* d)
  {
    left = AU_StackNode::pushOne(left, d);
    ++size;
  }
  void
  pushRight(DagNode* d)
  {
    right = AU_StackNode::pushOne(right, d);
    ++size;
  }

  // The sort of the whole sequence (every element's sort known), cached in
  // the stacks' cells.
  int dequeSort(const AU_Symbol* symbol) const;
  // The elements in order into `array`, which has room for all of them.
  void
  toArray(DagNode** array) const
  {
    AU_StackNode::leftStackToArray(left, array);
    AU_StackNode::rightStackToArray(right, array + size);
  }

private:
  int size;
  AU_StackNode* left;
  AU_StackNode* right;
};

// Visits a deque's elements left to right without changing it. The right
// stack is read from its bottom up, through a vector of its cells above the
// bottom one, sized once.
class AU_DequeCursor
{
public:
  explicit AU_DequeCursor(const AU_StackDeque& deque);

  bool valid() const { return remaining > 0; }
  DagNode* getDagNode() const { return current->slot(slot); }
  void next();

private:
  void startRightStack();

  int remaining;
  const AU_StackNode* current;
  int slot;
  const AU_StackNode* rightStack;
  Vector<const AU_StackNode*> rightCells;
  // -1 while on the left stack.
  int index;
};

inline void
AU_DequeCursor::next()
{
  if (--remaining == 0)
    return;
  if (index < 0)
    {
      if (++slot == AU_StackNode::NR_SLOTS)
        {
          current = current->getNext();
          slot = 0;
          if (current == nullptr)
            startRightStack();
        }
    }
  else if (--slot < 0)
    {
      current = rightCells[--index];
      slot = AU_StackNode::NR_SLOTS - 1;
    }
}

#endif
