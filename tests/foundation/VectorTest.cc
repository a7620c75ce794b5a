// Vector: block sizes, null and shared-block behaviour, element lifetimes.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/Vector.hh"

namespace
{
// Reads the 64-bit word that lies 16 bytes before the elements, where the capacity in bytes is
// kept. The pointer must come from an allocated block, as a null vector has no such word.
std::uint64_t
capacityWord(void* data)
{
  return reinterpret_cast<std::uint64_t*>(data)[-2];
}

// Counts live objects so that every construction is matched by a destruction.
struct Tracked
{
  // Shared by all tests in this file, so each test must bring it back to zero for the next.
  static int live;
  std::string text;

  Tracked() : text("default") { ++live; }
  Tracked(const char* t) : text(t) { ++live; }
  // Declaring this copy constructor means there is no implicit move constructor, so construction
  // from a temporary is counted here too.
  Tracked(const Tracked& other) : text(other.text) { ++live; }
  ~Tracked() { --live; }
  // Assignment leaves the count alone, as both objects exist before and after it.
  Tracked& operator=(const Tracked&) = default;
};
int Tracked::live = 0;
}

TEST(Vector, BlockCapacities)
{
  struct Case
  {
    std::size_t request;
    std::uint64_t capacity;
  };
  // The expected capacities follow 40 * 2^k - 24: 16, 56, 136, 296, 616. Requests sit on both
  // sides of a boundary, so 56 still fits the second size and 57 moves to the third.
  const Case cases[] = {{0, 16}, {1, 16}, {16, 16}, {17, 56}, {56, 56},
                        {57, 136}, {136, 136}, {137, 296}, {297, 616}};
  for (const Case& c : cases)
    {
      void* data = nullptr;
      allocateVectorStorage(data, c.request);
      // Stops the test before the header word is read through a null pointer.
      ASSERT_NE(data, nullptr);
      EXPECT_EQ(capacityWord(data), c.capacity) << "request " << c.request;
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % 16, 0u);
      releaseVectorStorage(data);
    }
}

TEST(Vector, EmptyVectorsHaveNoBlock)
{
  Vector<int*> never;
  EXPECT_EQ(never.length(), 0);
  EXPECT_EQ(never.capacity(), 0);
  EXPECT_EQ(never.begin(), nullptr);
  EXPECT_EQ(Vector<int*>(never).begin(), nullptr);
  EXPECT_EQ(Vector<int*>(0).begin(), nullptr);
  EXPECT_EQ(Vector<int*>(0, 0).begin(), nullptr);

  // A vector shortened to nothing keeps its block, but copies of it are null.
  Vector<int*> contracted(4);
  contracted.contractTo(0);
  EXPECT_EQ(contracted.length(), 0);
  EXPECT_NE(contracted.begin(), nullptr);
  EXPECT_EQ(Vector<int*>(contracted).begin(), nullptr);

  // Assigning an empty vector to a null one leaves it null.
  never = contracted;
  EXPECT_EQ(never.begin(), nullptr);
  EXPECT_EQ(never.length(), 0);

  // Room for 5 pointers is 40 bytes, which rounds up to the 56-byte size, hence 7 elements.
  Vector<int*> preallocated(0, 5);
  EXPECT_EQ(preallocated.length(), 0);
  EXPECT_EQ(preallocated.capacity(), 7);
}

TEST(Vector, AppendGrowsThroughBlockSizes)
{
  int a = 1, b = 2, c = 3;
  Vector<int*> v;
  v.append(&a);
  EXPECT_EQ(v.capacity(), 2);
  int** firstBlock = v.begin();
  v.append(&b);
  EXPECT_EQ(v.begin(), firstBlock);
  // The first block holds 16 bytes, or two pointers, so the third append has to move to the
  // 56-byte size.
  v.append(&c);
  EXPECT_EQ(v.capacity(), 7);
  EXPECT_NE(v.begin(), firstBlock);
  ASSERT_EQ(v.length(), 3);
  EXPECT_EQ(v[0], &a);
  EXPECT_EQ(v[1], &b);
  EXPECT_EQ(v[2], &c);

  // Successive capacities of 8-byte elements: 2, 7, 17, 37, 77, 157.
  Vector<long> w;
  std::vector<int> seen;
  for (int i = 0; i < 150; ++i)
    {
      w.append(i);
      // Records a capacity only when it changes, so the list holds one entry per block. 150
      // elements exceed 77 but fit in 157, which makes 157 the last.
      if (seen.empty() || seen.back() != w.capacity())
        seen.push_back(w.capacity());
    }
  EXPECT_EQ(seen, (std::vector<int>{2, 7, 17, 37, 77, 157}));
  for (int i = 0; i < 150; ++i)
    ASSERT_EQ(w[i], i);
}

TEST(Vector, ExpandAndContractKeepTheBlock)
{
  Vector<int*> v(3);
  for (int* p : v)
    EXPECT_EQ(p, nullptr);
  int x = 0;
  // Non-null values make sure that any null seen later was written by expandTo and not left over
  // from construction.
  v[0] = v[1] = v[2] = &x;
  int** block = v.begin();
  int room = v.capacity();
  ASSERT_EQ(room, 7);

  v.expandTo(3);
  EXPECT_EQ(v.length(), 3);
  EXPECT_EQ(v.begin(), block);
  EXPECT_EQ(v[2], &x);

  v.expandTo(room);  // within the capacity: same block, new elements zeroed
  EXPECT_EQ(v.begin(), block);
  EXPECT_EQ(v[2], &x);
  for (int i = 3; i < room; ++i)
    EXPECT_EQ(v[i], nullptr);

  // The first three slots still lie in the same block and held &x before, so expandTo must
  // initialize them again rather than expose old contents.
  v.contractTo(0);
  v.expandTo(3);
  EXPECT_EQ(v.begin(), block);
  for (int* p : v)
    EXPECT_EQ(p, nullptr);

  v.resize(1);
  EXPECT_EQ(v.length(), 1);
  EXPECT_EQ(v.begin(), block);
  // Eight pointers take 64 bytes, more than 56, so the next size of 136 bytes gives 17.
  v.resize(room + 1);  // past the capacity: a new block
  EXPECT_EQ(v.length(), room + 1);
  EXPECT_EQ(v.capacity(), 17);
}

TEST(Vector, AssignmentReusesABlockWithRoom)
{
  Vector<long> source(5);
  for (int i = 0; i < 5; ++i)
    source[i] = 10 + i;

  Vector<long> roomy(7);
  long* roomyBlock = roomy.begin();
  roomy = source;
  EXPECT_EQ(roomy.begin(), roomyBlock);
  EXPECT_EQ(roomy.capacity(), 7);

  // Two longs fill the smallest block, so five cannot be assigned without a new one of 56 bytes.
  Vector<long> small(2);
  long* smallBlock = small.begin();
  small = source;
  EXPECT_NE(small.begin(), smallBlock);
  EXPECT_EQ(small.capacity(), 7);

  for (const Vector<long>* v : {&roomy, &small})
    {
      ASSERT_EQ(v->length(), 5);
      for (int i = 0; i < 5; ++i)
        EXPECT_EQ((*v)[i], 10 + i);
    }

  // A shorter source keeps the block and the length follows it.
  roomy = Vector<long>(1);
  EXPECT_EQ(roomy.begin(), roomyBlock);
  EXPECT_EQ(roomy.length(), 1);
  EXPECT_EQ(roomy[0], 0);
}

TEST(Vector, ElementLifetimesBalance)
{
  // The counts below are absolute, so they hold only if nothing is alive at the start. The inner
  // scope destroys the vectors before the final check.
  ASSERT_EQ(Tracked::live, 0);
  {
    Vector<Tracked> v;
    const char* texts[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
    for (const char* t : texts)
      v.append(Tracked(t));
    // Each temporary has died by now, and so must the originals left behind whenever growth moved
    // the elements to a new block.
    EXPECT_EQ(Tracked::live, 8);
    v.expandTo(10);
    EXPECT_EQ(Tracked::live, 10);
    EXPECT_EQ(v[9].text, "default");
    // Must destroy the seven elements past the third, not merely lower the length.
    v.contractTo(3);
    EXPECT_EQ(Tracked::live, 3);
    EXPECT_EQ(v[2].text, "c");

    Vector<Tracked> copy(v);
    EXPECT_EQ(Tracked::live, 6);
    copy = Vector<Tracked>(12);
    // Twelve in the copy and three in v; the three old elements of the copy and the temporary
    // vector are gone.
    EXPECT_EQ(Tracked::live, 15);
    // Going from twelve elements to three must destroy the surplus, leaving three in each vector.
    copy = v;
    EXPECT_EQ(Tracked::live, 6);
    EXPECT_EQ(copy[1].text, "b");
  }
  EXPECT_EQ(Tracked::live, 0);
}

TEST(Vector, NestedVectorsCopyDeeply)
{
  Vector<Vector<int>> outer;
  for (int i = 0; i < 5; ++i)
    {
      Vector<int> inner;
      for (int j = 0; j <= i; ++j)
        inner.append(10 * i + j);
      // The inner vector dies at the end of each pass, so the outer one must hold elements of its
      // own.
      outer.append(inner);
    }
  Vector<Vector<int>> copy(outer);
  // Writing through the copy shows whether the inner blocks are shared: if they were, outer[4][0]
  // would read -1 instead of 40.
  copy[4][0] = -1;
  EXPECT_EQ(outer[4][0], 40);
  for (int i = 0; i < 5; ++i)
    {
      ASSERT_EQ(outer[i].length(), i + 1);
      EXPECT_EQ(outer[i][i], 10 * i + i);
    }
}

// An element of the vector itself may be appended, even when the append
// moves the elements to a new block; and a vector may be assigned to itself.
TEST(Vector, SelfReferenceIsSafe)
{
  Vector<Tracked> v;
  v.append(Tracked("first"));
  v.append(Tracked("second"));
  // The argument is a reference into the vector's own block, so it must be read before that block
  // is given up. Element i + 2 copies element i % 2, which keeps even positions "first" and odd
  // ones "second".
  for (int i = 0; i < 40; ++i)
    v.append(v[i % 2]);  // the block is full several times over
  ASSERT_EQ(v.length(), 42);
  for (int i = 0; i < 42; ++i)
    EXPECT_EQ(v[i].text, i % 2 == 0 ? "first" : "second");

  Vector<int> n;
  n.append(7);
  // Here the argument is a temporary computed from the last element. Starting at 7 and adding one
  // 20 times leaves 27 at index 20.
  for (int i = 0; i < 20; ++i)
    n.append(n[n.length() - 1] + 1);
  EXPECT_EQ(n[20], 27);

  Tracked* block = v.begin();
  Vector<Tracked>& alias = v;
  // With the same object on both sides, destroying the target's elements before copying would lose
  // the source.
  v = alias;
  EXPECT_EQ(v.begin(), block);
  ASSERT_EQ(v.length(), 42);
  EXPECT_EQ(v[41].text, "second");
  // The vector is still in scope, so a count of zero shows that contractTo itself ran the
  // destructors.
  v.contractTo(0);
  EXPECT_EQ(Tracked::live, 0);
}
