// Rope: the system's immutable, reference-counted byte string.
//
// A rope is a pointer to the root of a binary tree whose leaves hold 1 to
// 16 bytes each; null is the empty rope. An interior node's length is the
// sum of its children's lengths and its height one more than the larger
// child height. Nothing is modified once built, so copies, concatenations
// and substrings share whole subtrees; every pointer to a node (from a
// rope, a parent or a rebalancing slot) owns one reference. Concatenation
// keeps heights logarithmic by a Fibonacci rule: a node of height h >= 16
// is rebuilt unless its length is at least F[h - 16], where F[0] = 1,
// F[1] = 2, F[i] = F[i - 1] + F[i - 2].
//
// Bytes are arbitrary; comparisons treat them as signed characters.
#ifndef QUIVE_FOUNDATION_ROPE_HH
#define QUIVE_FOUNDATION_ROPE_HH

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <iterator>

class Rope
{
  struct Node;

public:
  using size_type = uint64_t;
  using difference_type = int64_t;
  class const_iterator;

  Rope() = default;
  explicit Rope(const char* text);
  Rope(const char* bytes, size_type length);
  Rope(const Rope& other);
  Rope(Rope&& other) noexcept : root(other.root) { other.root = nullptr; }
  ~Rope();
  Rope& operator=(const Rope& other);
  Rope& operator=(Rope&& other) noexcept;

  size_type length() const { return root == nullptr ? 0 : root->length; }
  bool empty() const { return root == nullptr; }

  Rope operator+(const Rope& other) const;
  // At most length bytes from start; empty when start is past the end.
  Rope substr(size_type start, size_type length) const;
  // index < length().
  char operator[](size_type index) const;

  // At the first differing position the difference of the bytes as signed
  // characters; otherwise -1 when this rope is a proper prefix of other,
  // 1 when other is a proper prefix of this one, 0 when equal.
  int compare(const Rope& other) const;
  bool operator<=(const Rope& other) const;
  bool operator<(const Rope& other) const { return !(other <= *this); }
  bool operator==(const Rope& other) const;

  // Writes the bytes into buffer (at least length() bytes); returns length().
  size_type copy(char* buffer) const;
  // A new NUL-terminated array of the bytes; the caller delete[]s it.
  char* makeZeroTerminatedString() const;

  const_iterator begin() const;
  const_iterator end() const;

private:
  static constexpr int LEAF_SIZE = 16;

  struct Node
  {
    int32_t refCount;
    int32_t height;  // 0 for a leaf
    uint64_t length;
    union
    {
      char text[LEAF_SIZE];
      Node* child[2];  // left, right
    };
  };

  explicit Rope(Node* node) : root(node) {}

  static Node* share(Node* node)
  {
    ++node->refCount;
    return node;
  }
  static void release(Node* node);
  static Node* makeLeaf(const char* bytes, size_type length);
  static Node* makeLeaf(const char* bytes1, size_type length1, const char* bytes2, size_type length2);
  static Node* makeNode(Node* left, Node* right);
  static Node* build(const char* bytes, size_type length);
  static Node* concatenate(Node* left, Node* right);
  static Node* rebalance(Node* node);
  static void collectPieces(Node* node, Node** slots);
  static void insertPiece(Node* piece, Node** slots);
  static Node* substring(Node* node, size_type start, size_type length);
  static char* copyBytes(const Node* node, char* buffer);
  static void writeBytes(std::ostream& s, const Node* node);

  Node* root = nullptr;

  friend std::ostream& operator<<(std::ostream& s, const Rope& rope);
  friend struct RopeTestAccess;
};

// A random-access iterator over a rope's bytes. It keeps the path from the
// root to its leaf, so stepping is constant time in the common case; it
// owns no references and is valid while its rope lives.
class Rope::const_iterator
{
public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = char;
  using difference_type = Rope::difference_type;
  using pointer = const char*;
  using reference = const char&;

  // Points nowhere.
  const_iterator();
  const_iterator(const const_iterator& other);
  const_iterator& operator=(const const_iterator& other);

  reference operator*() const { return top->node->text[offset]; }
  reference operator[](difference_type n) const { return *(*this + n); }

  const_iterator& operator++()
  {
    ++index;
    if (++offset == top->node->length)
      stepToNextLeaf();
    return *this;
  }
  const_iterator& operator--()
  {
    --index;
    if (offset != END_OFFSET && offset > 0)
      --offset;
    else
      stepToPreviousLeaf();
    return *this;
  }
  const_iterator operator++(int)
  {
    const_iterator before(*this);
    ++*this;
    return before;
  }
  const_iterator operator--(int)
  {
    const_iterator before(*this);
    --*this;
    return before;
  }

  const_iterator& operator+=(difference_type n)
  {
    moveTo(index + n);
    return *this;
  }
  const_iterator& operator-=(difference_type n)
  {
    moveTo(index - n);
    return *this;
  }
  const_iterator operator+(difference_type n) const
  {
    const_iterator moved(*this);
    moved += n;
    return moved;
  }
  friend const_iterator operator+(difference_type n, const const_iterator& i) { return i + n; }
  const_iterator operator-(difference_type n) const
  {
    const_iterator moved(*this);
    moved -= n;
    return moved;
  }
  difference_type operator-(const const_iterator& other) const
  {
    return static_cast<difference_type>(index - other.index);
  }

  bool operator==(const const_iterator& other) const { return index == other.index; }
  std::strong_ordering operator<=>(const const_iterator& other) const { return index <=> other.index; }

private:
  // The offset of an iterator at the end or pointing nowhere.
  static constexpr size_type END_OFFSET = LEAF_SIZE + 1;
  // Enough for the highest tree the balance rule lets concatenation build.
  static constexpr int PATH_SIZE = 108;

  struct PathEntry
  {
    bool isRightChild;
    Node* node;
  };

  void startAt(Node* root);
  void descendLeft();
  void descendRight();
  void stepToNextLeaf();
  void stepToPreviousLeaf();
  void moveTo(size_type newIndex);

  size_type index;
  size_type offset;
  PathEntry* top;
  PathEntry path[PATH_SIZE];  // path[0] holds the root

  friend class Rope;
  friend struct RopeTestAccess;
};

std::ostream& operator<<(std::ostream& s, const Rope& rope);

#endif
