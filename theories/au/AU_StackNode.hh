// One cell of the persistent stacks that make up the deque form of an
// associative list.
//
// A stack cell is a collector cell but not a dag node: it has no virtual
// operations, its flag byte sits where a dag node's does (so the collector
// can mark it and sweep it), and it never carries CALL_DTOR. A cell holds
// up to four elements, filled from slot 3 downward: its used slots are
// k .. 3 and the slots below k are null. A stack is a pointer to its top
// cell (null when empty); only the top cell may be partly filled, every
// cell below it holds four elements.
//
// The same cells serve two orientations. In a left stack the top element
// is the deque's leftmost, ascending slots go left to right and the next
// cell continues to the right; in a right stack the top element is the
// deque's rightmost, ascending slots go right to left and the next cell
// continues to the left. Either way, reading a stack from its top downward
// walks from the deque's end inward.
//
// Cells are persistent: once reachable from a deque they are never
// changed (operations copy the cells they would change), except that the
// sort of the sequence from a cell down to the bottom is cached in the
// cell, and the sort computation reverses next pointers while it runs and
// restores them before it returns.
#ifndef QUIVE_THEORIES_AU_AU_STACK_NODE_HH
#define QUIVE_THEORIES_AU_AU_STACK_NODE_HH

#include <cstddef>
#include <cstdint>

#include "core/memory/DagMemory.hh"

class AU_Symbol;
class DagNode;

class AU_StackNode
{
public:
  static constexpr int NR_SLOTS = 4;

  static AU_StackNode* pushOne(AU_StackNode* stack, DagNode* dag);
  // Pushes the run so that its first dag is the top element and the rest
  // follow it in order (left orientation); `runEnd` is one past the run.
  static AU_StackNode* pushRangeLeft(int n, DagNode* const* runEnd, AU_StackNode* stack);
  // Pushes the run so that its last dag is the top element (right
  // orientation).
  static AU_StackNode* pushRangeRight(int n, DagNode* const* runStart, AU_StackNode* stack);
  // New cells only, chained onto base (left and right orientation).
  static AU_StackNode* buildLeftStack(int n, DagNode* const* runEnd, AU_StackNode* base);
  static AU_StackNode* buildRightStack(int n, DagNode* const* runStart, AU_StackNode* base);
  // Pushes all `size` elements of a deque whose stack `near` has its top
  // element next to this stack's top, and whose other stack is `far`.
  static AU_StackNode* pushDeque(AU_StackNode* stack, int size, AU_StackNode* far, AU_StackNode* near);
  static AU_StackNode* popOne(AU_StackNode* stack);
  // For a stack holding all `size` >= 2 elements of a deque: a new stack of
  // the size / 2 elements nearest its top, and in `other` a new stack, of
  // the opposite orientation, of the rest.
  static AU_StackNode* splitStack(AU_StackNode* stack, int size, AU_StackNode*& other);

  // The elements in deque order: a left stack from `arrayStart` upward, a
  // right stack ending just before `arrayEnd`.
  static void leftStackToArray(const AU_StackNode* stack, DagNode** arrayStart);
  static void rightStackToArray(const AU_StackNode* stack, DagNode** arrayEnd);

  // The sort of the stack's sequence, cached in its cells; every element's
  // sort must be known.
  static int leftStackSort(AU_StackNode* stack, const AU_Symbol* symbol) { return stackSort(stack, symbol, true); }
  static int rightStackSort(AU_StackNode* stack, const AU_Symbol* symbol) { return stackSort(stack, symbol, false); }

  // Marks the cells and their elements for the collector.
  static void markStack(AU_StackNode* stack);

  int firstUsedSlot() const;
  DagNode* topElement() const { return slots[firstUsedSlot()]; }
  DagNode* slot(int i) const { return slots[i]; }
  AU_StackNode* getNext() const { return next; }
  int getSortIndex() const { return sortIndex; }

private:
  static AU_StackNode* allocate();
  static AU_StackNode* copyOf(const AU_StackNode* cell);
  static int stackSort(AU_StackNode* stack, const AU_Symbol* symbol, bool leftOrientation);
  // Pushes n elements in order, each one above the previous one.
  template<class Items>
  static AU_StackNode* pushInOrder(AU_StackNode* stack, int n, Items items, bool onlyNewCells);
  bool isMarked() const { return (flags & DagMemory::MARKED) != 0; }
  void setMarked() { flags |= DagMemory::MARKED; }

  DagNode* slots[NR_SLOTS];
  AU_StackNode* next;
  std::int16_t sortIndex;
  std::uint8_t unused;
  std::uint8_t flags;
};

inline int
AU_StackNode::firstUsedSlot() const
{
  int k = 0;
  while (slots[k] == nullptr)
    ++k;
  return k;
}

#endif
