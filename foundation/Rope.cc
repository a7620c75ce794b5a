// Rope construction, concatenation with Fibonacci rebalancing, substrings,
// comparison and iteration.
#include "foundation/Rope.hh"

#include <array>
#include <cstring>
#include <ostream>

namespace
{
// The entry after the last would be 19740274219868223167, which no longer fits in 64 bits.
constexpr int NR_FIBONACCI = 92;

constexpr std::array<uint64_t, NR_FIBONACCI>
makeFibonacci()
{
  std::array<uint64_t, NR_FIBONACCI> f{};
  f[0] = 1;
  f[1] = 2;
  for (int i = 2; i < NR_FIBONACCI; ++i)
    f[i] = f[i - 1] + f[i - 2];
  return f;
}

// Every rope length lies below the last entry, the largest that fits.
constexpr std::array<uint64_t, NR_FIBONACCI> fibonacci = makeFibonacci();
static_assert(fibonacci[90] == 7540113804746346429ULL);
static_assert(fibonacci[91] == 12200160415121876738ULL);

constexpr int LAST_SLOT = NR_FIBONACCI - 1;

// Whether a node of this height and length already satisfies the balance
// rule; heights beyond the table cannot.
inline bool
isBalanced(int height, uint64_t length)
{
  // The height test comes first because it guards the table index. A leaf passes whenever it holds
  // at least one byte, since F[0] is 1.
  return height < NR_FIBONACCI && length >= fibonacci[height];
}
}

void
Rope::release(Node* node)
{
  // Dropping the last reference also drops the two references the node holds on its children. The
  // height must be checked first, because in a leaf the same storage holds text instead of child
  // pointers.
  if (--node->refCount == 0)
    {
      if (node->height > 0)
        {
          release(node->child[0]);
          release(node->child[1]);
        }
      delete node;
    }
}

Rope::Node*
Rope::makeLeaf(const char* bytes, size_type length)
{
  Node* n = new Node;
  n->refCount = 1;
  n->height = 0;
  n->length = length;
  std::memcpy(n->text, bytes, length);
  return n;
}

Rope::Node*
Rope::makeLeaf(const char* bytes1, size_type length1, const char* bytes2, size_type length2)
{
  Node* n = new Node;
  n->refCount = 1;
  n->height = 0;
  n->length = length1 + length2;
  std::memcpy(n->text, bytes1, length1);
  std::memcpy(n->text + length1, bytes2, length2);
  return n;
}

// Takes over the references of left and right.
Rope::Node*
Rope::makeNode(Node* left, Node* right)
{
  Node* n = new Node;
  n->refCount = 1;
  n->height = 1 + (left->height > right->height ? left->height : right->height);
  n->length = left->length + right->length;
  n->child[0] = left;
  n->child[1] = right;
  return n;
}

// A tree over k = ceil(length / 16) leaves, all but the last full: the left
// part has ceil(k / 2) full leaves and the right part the rest.
Rope::Node*
Rope::build(const char* bytes, size_type length)
{
  if (length <= static_cast<size_type>(LEAF_SIZE))
    return makeLeaf(bytes, length);
  // For 40 bytes this gives 3 leaves and a left length of 32, so the left part becomes two full
  // leaves and the right part one leaf of 8 bytes.
  size_type nrLeaves = (length + LEAF_SIZE - 1) / LEAF_SIZE;
  size_type leftLength = LEAF_SIZE * ((nrLeaves + 1) / 2);
  Node* left = build(bytes, leftLength);
  Node* right = build(bytes + leftLength, length - leftLength);
  Node* n = makeNode(left, right);
  // The left part never has fewer leaves than the right, so its height decides the height of the
  // node.
  n->height = left->height + 1;
  return n;
}

// Borrows its arguments (either may be null) and returns a new reference.
Rope::Node*
Rope::concatenate(Node* left, Node* right)
{
  if (left == nullptr)
    return right == nullptr ? nullptr : share(right);
  if (right == nullptr)
    return share(left);
  if (right->height == 0)
    {
      // Short texts at the join are merged into one leaf.
      if (left->height == 0)
        {
          // Both leaves may be shared by other ropes, so the merged text goes into a new leaf and
          // neither old one is extended.
          if (left->length + right->length <= static_cast<size_type>(LEAF_SIZE))
            return makeLeaf(left->text, left->length, right->text, right->length);
        }
      else
        {
          // Only the direct right child is examined. Appending 3 bytes to a tree whose right child
          // is a leaf of 5 yields a leaf of 8 at the same height, so repeated short appends fill a
          // leaf before they add a level.
          Node* lastLeaf = left->child[1];
          if (lastLeaf->height == 0 && lastLeaf->length + right->length <= static_cast<size_type>(LEAF_SIZE))
            {
              Node* keep = left->child[0];
              Node* n = makeNode(share(keep),
                                 makeLeaf(lastLeaf->text, lastLeaf->length, right->text, right->length));
              n->height = keep->height + 1;
              return n;
            }
        }
    }
  Node* n = makeNode(share(left), share(right));
  // The rule leaves a slack of 16 levels, so most joins cost one new node. A tree of height 30,
  // for example, is rebuilt only if it is shorter than F[14] = 987 bytes.
  int h = n->height;
  if (h >= 16 && !isBalanced(h - 16, n->length))
    {
      Node* balanced = rebalance(n);
      // The rebuilt tree holds its own references to the subtrees it reuses, so n can go now, but
      // not before rebalance has read it.
      release(n);
      return balanced;
    }
  return n;
}

// Slot i holds at most one piece, of length in [F[i], F[i + 1]); the last
// slot holds any longer piece. Pieces are kept in text order: every slot's
// piece lies to the left of the pieces in the slots below it.
Rope::Node*
Rope::rebalance(Node* node)
{
  Node* slots[NR_FIBONACCI] = {};
  collectPieces(node, slots);
  Node* result = nullptr;
  // Slots are visited from the lowest up, that is from the end of the text towards its start, so
  // each piece becomes the left child of what is already joined.
  for (Node* piece : slots)
    {
      if (piece != nullptr)
        result = (result == nullptr) ? piece : makeNode(piece, result);
    }
  return result;
}

void
Rope::collectPieces(Node* node, Node** slots)
{
  // A balanced subtree is kept whole, and share gives its slot a reference separate from the
  // parent's. The recursion ends at the leaves at the latest, since a non-empty leaf is balanced.
  if (isBalanced(node->height, node->length))
    insertPiece(share(node), slots);
  else
    {
      // Left before right: insertPiece relies on each new piece following all earlier ones in the
      // text.
      collectPieces(node->child[0], slots);
      collectPieces(node->child[1], slots);
    }
}

// Takes over the reference of piece.
void
Rope::insertPiece(Node* piece, Node** slots)
{
  uint64_t length = piece->length;
  Node* accumulator = nullptr;
  int i = 0;
  // Empties the slots below the one whose range contains the new length, because their pieces
  // precede the new one and may not stay in lower slots. A piece of length 5 clears slots 0 to 2
  // and stops at slot 3, which covers lengths 5 to 7.
  for (; i < LAST_SLOT && length >= fibonacci[i + 1]; ++i)
    {
      if (slots[i] != nullptr)
        {
          accumulator = (accumulator == nullptr) ? slots[i] : makeNode(slots[i], accumulator);
          slots[i] = nullptr;
        }
    }
  accumulator = (accumulator == nullptr) ? piece : makeNode(accumulator, piece);
  // Joining can outgrow the slot, so the result is carried upwards and absorbs each occupied slot
  // on its way. If slot 3 holds 5 bytes and the accumulator 7, the 12 joined bytes move on to slot
  // 4, which covers 8 to 12. Testing for the last slot first keeps the index i + 1 inside the
  // table.
  for (;; ++i)
    {
      if (slots[i] != nullptr)
        {
          accumulator = makeNode(slots[i], accumulator);
          slots[i] = nullptr;
        }
      if (i == LAST_SLOT || accumulator->length < fibonacci[i + 1])
        {
          slots[i] = accumulator;
          return;
        }
    }
}

// 0 < length and start + length <= node->length; returns a new reference.
Rope::Node*
Rope::substring(Node* node, size_type start, size_type length)
{
  // A range that covers the whole node shares it, so only partly covered leaves are copied.
  if (start == 0 && length == node->length)
    return share(node);
  if (node->height == 0)
    return makeLeaf(node->text + start, length);
  size_type leftLength = node->child[0]->length;
  if (start + length <= leftLength)
    return substring(node->child[0], start, length);
  if (start >= leftLength)
    return substring(node->child[1], start - leftLength, length);
  // The range straddles the join. With 20 bytes on the left, start 15 and length 10, the left
  // child supplies 5 bytes from 15 and the right child 5 bytes from 0.
  Node* left = substring(node->child[0], start, leftLength - start);
  Node* right = substring(node->child[1], 0, start + length - leftLength);
  Node* joined = concatenate(left, right);
  // concatenate only borrowed the two parts, so the references obtained from substring are given
  // up here.
  release(left);
  release(right);
  return joined;
}

char*
Rope::copyBytes(const Node* node, char* buffer)
{
  // Recursion handles left children and the loop follows right ones. The returned pointer is where
  // the next leaf's bytes belong.
  while (node->height > 0)
    {
      buffer = copyBytes(node->child[0], buffer);
      node = node->child[1];
    }
  std::memcpy(buffer, node->text, node->length);
  return buffer + node->length;
}

void
Rope::writeBytes(std::ostream& s, const Node* node)
{
  while (node->height > 0)
    {
      writeBytes(s, node->child[0]);
      node = node->child[1];
    }
  s.write(node->text, static_cast<std::streamsize>(node->length));
}

Rope::Rope(const char* text) : Rope(text, std::strlen(text)) {}

// Empty input never reaches build, which keeps the rule that no leaf is empty. The iterator
// depends on it when it steps between leaves.
Rope::Rope(const char* bytes, size_type length) : root(length == 0 ? nullptr : build(bytes, length)) {}

Rope::Rope(const Rope& other) : root(other.root)
{
  if (root != nullptr)
    ++root->refCount;
}

Rope::~Rope()
{
  if (root != nullptr)
    release(root);
}

Rope&
Rope::operator=(const Rope& other)
{
  // The new root gains its reference before the old one is released, so assigning a rope to itself
  // cannot free the tree in between.
  if (other.root != nullptr)
    ++other.root->refCount;
  if (root != nullptr)
    release(root);
  root = other.root;
  return *this;
}

Rope&
Rope::operator=(Rope&& other) noexcept
{
  // Without this test a self-move would release the root and leave the rope empty.
  if (this != &other)
    {
      if (root != nullptr)
        release(root);
      root = other.root;
      other.root = nullptr;
    }
  return *this;
}

Rope
Rope::operator+(const Rope& other) const
{
  return Rope(concatenate(root, other.root));
}

Rope
Rope::substr(size_type start, size_type length) const
{
  size_type total = this->length();
  if (length == 0 || start >= total)
    return Rope();
  // Comparing with the remaining length avoids the sum start + length, which could overflow when a
  // caller passes a huge length to mean the rest.
  if (length > total - start)
    length = total - start;
  return Rope(substring(root, start, length));
}

char
Rope::operator[](size_type index) const
{
  const Node* n = root;
  while (n->height > 0)
    {
      size_type leftLength = n->child[0]->length;
      if (index < leftLength)
        n = n->child[0];
      else
        {
          index -= leftLength;
          n = n->child[1];
        }
    }
  return n->text[index];
}

int
Rope::compare(const Rope& other) const
{
  if (root == other.root)
    return 0;
  size_type length1 = length();
  size_type length2 = other.length();
  size_type common = length1 < length2 ? length1 : length2;
  const_iterator i = begin();
  const_iterator j = other.begin();
  for (size_type k = 0; k < common; ++k, ++i, ++j)
    {
      // Bytes from 0x80 up count as negative and sort before ASCII: 0xff against 'a' gives -1 - 97
      // = -98.
      int difference = static_cast<signed char>(*i) - static_cast<signed char>(*j);
      if (difference != 0)
        return difference;
    }
  return length1 < length2 ? -1 : (length1 > length2 ? 1 : 0);
}

bool
Rope::operator<=(const Rope& other) const
{
  return root == other.root || compare(other) <= 0;
}

bool
Rope::operator==(const Rope& other) const
{
  size_type n = length();
  // Unequal lengths settle the answer without visiting a byte, and the loop below can then use one
  // bound for both iterators.
  if (n != other.length())
    return false;
  if (root == other.root)
    return true;
  const_iterator i = begin();
  const_iterator j = other.begin();
  for (size_type k = 0; k < n; ++k, ++i, ++j)
    {
      if (*i != *j)
        return false;
    }
  return true;
}

Rope::size_type
Rope::copy(char* buffer) const
{
  if (root != nullptr)
    copyBytes(root, buffer);
  return length();
}

char*
Rope::makeZeroTerminatedString() const
{
  size_type n = length();
  char* text = new char[n + 1];
  copy(text);
  // Zero bytes inside the rope are copied as they are, so strlen of the result can be less than n.
  text[n] = '\0';
  return text;
}

Rope::const_iterator
Rope::begin() const
{
  const_iterator i;
  i.startAt(root);
  if (root != nullptr)
    {
      i.descendLeft();
      // startAt left the end marker in offset, so it has to be replaced once the path reaches the
      // first leaf. For an empty rope it stays, and begin equals end because both indices are 0.
      i.offset = 0;
    }
  return i;
}

Rope::const_iterator
Rope::end() const
{
  const_iterator i;
  i.startAt(root);
  // The path stops at the root, which is enough for comparison and for a decrement, where
  // stepToPreviousLeaf descends to the last leaf.
  i.index = length();
  return i;
}

std::ostream&
operator<<(std::ostream& s, const Rope& rope)
{
  if (rope.root != nullptr)
    Rope::writeBytes(s, rope.root);
  return s;
}

Rope::const_iterator::const_iterator() : index(0), offset(END_OFFSET), top(path)
{
  path[0].isRightChild = false;
  path[0].node = nullptr;
}

// top points into the iterator's own path array, so it is rebuilt from its distance to the start
// of the other path. A memberwise copy would leave it pointing into the other iterator.
Rope::const_iterator::const_iterator(const const_iterator& other)
  : index(other.index), offset(other.offset), top(path + (other.top - other.path))
{
  // Only the entries in use are copied, and the + 1 includes the one top points at.
  std::memcpy(path, other.path, (top - path + 1) * sizeof(PathEntry));
}

Rope::const_iterator&
Rope::const_iterator::operator=(const const_iterator& other)
{
  if (this != &other)
    {
      index = other.index;
      offset = other.offset;
      top = path + (other.top - other.path);
      std::memcpy(path, other.path, (top - path + 1) * sizeof(PathEntry));
    }
  return *this;
}

// The path holds only the root; the iterator points nowhere.
void
Rope::const_iterator::startAt(Node* root)
{
  index = 0;
  offset = END_OFFSET;
  top = path;
  path[0].isRightChild = false;
  path[0].node = root;
}

void
Rope::const_iterator::descendLeft()
{
  for (Node* n = top->node; n->height > 0; n = top->node)
    {
      ++top;
      top->isRightChild = false;
      top->node = n->child[0];
    }
}

void
Rope::const_iterator::descendRight()
{
  for (Node* n = top->node; n->height > 0; n = top->node)
    {
      ++top;
      top->isRightChild = true;
      top->node = n->child[1];
    }
}

void
Rope::const_iterator::stepToNextLeaf()
{
  // Climbs past every subtree that is already finished. The first left child met has an unvisited
  // right sibling, whose leftmost leaf comes next.
  while (top != path && top->isRightChild)
    --top;
  if (top == path)
    {
      // No leaf follows. top is back at the root, and operator++ has already advanced index to the
      // rope's length, so the state matches that of end().
      offset = END_OFFSET;
      return;
    }
  top->isRightChild = true;
  top->node = top[-1].node->child[1];
  descendLeft();
  offset = 0;
}

void
Rope::const_iterator::stepToPreviousLeaf()
{
  // From the end the last leaf is wanted, so the descent starts at the root. Otherwise this
  // mirrors stepToNextLeaf: climb past left children, then take the rightmost leaf of the left
  // sibling. An earlier byte must exist, since top[-1] needs a parent entry.
  if (offset == END_OFFSET)
    top = path;
  else
    {
      while (top != path && !top->isRightChild)
        --top;
      top->isRightChild = false;
      top->node = top[-1].node->child[0];
    }
  descendRight();
  offset = top->node->length - 1;
}

void
Rope::const_iterator::moveTo(size_type newIndex)
{
  // The path is rebuilt from the root whatever the distance, so a jump costs time proportional to
  // the height of the tree.
  Node* root = path[0].node;
  top = path;
  size_type length = root == nullptr ? 0 : root->length;
  // Positions are unsigned, so moving 8 back from index 5 wraps to a huge value and lands at the
  // end, not before the start.
  if (newIndex >= length)
    {
      index = length;
      offset = END_OFFSET;
      return;
    }
  // Stored before the descent, which reduces newIndex to a position within the leaf.
  index = newIndex;
  Node* n = root;
  while (n->height > 0)
    {
      size_type leftLength = n->child[0]->length;
      ++top;
      if (newIndex < leftLength)
        {
          top->isRightChild = false;
          n = n->child[0];
        }
      else
        {
          newIndex -= leftLength;
          top->isRightChild = true;
          n = n->child[1];
        }
      top->node = n;
    }
  offset = newIndex;
}
