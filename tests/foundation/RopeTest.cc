// Rope structure (leaf sizes, merging at the join, the balance rule),
// substrings, ordering and iterators, checked against std::string.
#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/Rope.hh"

// Reads the tree behind a rope.
struct RopeTestAccess
{
  using Node = Rope::Node;

  static const Node* root(const Rope& r) { return r.root; }
  static const Node* left(const Node* n) { return n->child[0]; }
  static const Node* right(const Node* n) { return n->child[1]; }
  static int height(const Node* n) { return n->height; }

  // Collects the leaf lengths from left to right, which exposes how a text was split or merged.
  static void leafLengths(const Node* n, std::vector<uint64_t>& lengths)
  {
    if (n->height == 0)
      lengths.push_back(n->length);
    else
      {
        leafLengths(n->child[0], lengths);
        leafLengths(n->child[1], lengths);
      }
  }
  static std::vector<uint64_t> leafLengths(const Rope& r)
  {
    std::vector<uint64_t> lengths;
    // An empty rope has a null root, so there is no node to visit.
    if (r.root != nullptr)
      leafLengths(r.root, lengths);
    return lengths;
  }

  // Lengths add up, heights are one more than the higher child, leaves
  // hold 1 to 16 bytes, counts are positive.
  static void checkNode(const Node* n)
  {
    ASSERT_GT(n->refCount, 0);
    ASSERT_GT(n->length, 0u);
    if (n->height == 0)
      {
        // A leaf ends the recursion before its child pointers are read.
        ASSERT_LE(n->length, 16u);
        return;
      }
    checkNode(n->child[0]);
    checkNode(n->child[1]);
    ASSERT_EQ(n->length, n->child[0]->length + n->child[1]->length);
    ASSERT_EQ(n->height, 1 + std::max(n->child[0]->height, n->child[1]->height));
  }
  static void check(const Rope& r)
  {
    if (r.root != nullptr)
      checkNode(r.root);
  }
};

namespace
{
using Access = RopeTestAccess;

// Reads the whole rope through copy and also checks the number of bytes it reports.
std::string
text(const Rope& r)
{
  std::string s(r.length(), '\0');
  EXPECT_EQ(r.copy(s.data()), r.length());
  return s;
}

// The bytes run from 1 to 251 and repeat only after 251 positions, so a lost or swapped piece
// changes the text. With seed 0 it starts 1, 8, 15.
std::string
pattern(std::size_t n, int seed = 0)
{
  std::string s;
  for (std::size_t i = 0; i < n; ++i)
    s += static_cast<char>((i * 7 + seed) % 251 + 1);
  return s;
}

// Passes the length along, so zero bytes inside the text are kept.
Rope
rope(const std::string& s)
{
  return Rope(s.data(), s.size());
}

// Gives 1, 2, 3, 5, 8 for 0 to 4. A negative index skips the loop and gives 1, which the
// rebalancing test uses for heights below 16.
uint64_t
fibonacci(int i)
{
  uint64_t a = 1;
  uint64_t b = 2;
  for (; i > 0; --i)
    {
      uint64_t c = a + b;
      a = b;
      b = c;
    }
  return a;
}
}

TEST(Rope, ConstructionSplitsIntoFullLeaves)
{
  struct Case
  {
    std::size_t length;
    std::vector<uint64_t> leaves;
    int height;
  } cases[] = {
    {0, {}, 0},
    {1, {1}, 0},
    {16, {16}, 0},
    {17, {16, 1}, 1},
    {33, {16, 16, 1}, 2},
    {100, {16, 16, 16, 16, 16, 16, 4}, 3},
  };
  for (const Case& c : cases)
    {
      std::string s = pattern(c.length);
      Rope r = rope(s);
      Access::check(r);
      EXPECT_EQ(r.length(), c.length);
      EXPECT_EQ(r.empty(), c.length == 0);
      EXPECT_EQ(Access::leafLengths(r), c.leaves) << c.length;
      if (c.length > 0)
        {
          EXPECT_EQ(Access::height(Access::root(r)), c.height) << c.length;
        }
      EXPECT_EQ(text(r), s);
    }
  EXPECT_EQ(text(Rope("abc")), "abc");
  EXPECT_TRUE(Rope("").empty());
}

TEST(Rope, ConcatenationMergesShortTextsAtTheJoin)
{
  Rope ten = rope(pattern(10));
  Rope six = rope(pattern(6, 1));
  Rope seven = rope(pattern(7, 2));
  // 10 + 6 bytes just fill one leaf, while 10 + 7 exceed it and stay two leaves under a new node.
  EXPECT_EQ(Access::leafLengths(ten + six), (std::vector<uint64_t>{16}));
  EXPECT_EQ(Access::leafLengths(ten + seven), (std::vector<uint64_t>{10, 7}));
  EXPECT_EQ(text(ten + seven), pattern(10) + pattern(7, 2));

  // The right leaf of an interior node takes in a short right operand; the
  // left child is shared.
  Rope a = rope(pattern(16)) + rope(pattern(5, 3));
  Rope b = a + rope(pattern(3, 4));
  EXPECT_EQ(Access::leafLengths(b), (std::vector<uint64_t>{16, 8}));
  EXPECT_EQ(Access::left(Access::root(b)), Access::left(Access::root(a)));
  EXPECT_EQ(text(b), pattern(16) + pattern(5, 3) + pattern(3, 4));

  // Empty operands share the other side.
  Rope empty;
  EXPECT_EQ(Access::root(a + empty), Access::root(a));
  EXPECT_EQ(Access::root(empty + a), Access::root(a));
  EXPECT_TRUE((empty + empty).empty());
}

TEST(Rope, AppendingBytesFillsLeavesAndKeepsTheBalanceRule)
{
  std::string model;
  Rope r;
  for (int i = 0; i < 5000; ++i)
    {
      // The values wrap through 0, so the rope must carry zero bytes like any others.
      char c = static_cast<char>(i % 256);
      r = r + Rope(&c, 1);
      model += c;
      int h = Access::height(Access::root(r));
      // A rope of height 16 or more must hold at least fibonacci(height - 16) bytes; lower trees
      // are not restricted.
      if (h >= 16)
        {
          ASSERT_GE(r.length(), fibonacci(h - 16)) << i;
        }
      if (i == 399)
        {
          // Before any rebuilding every leaf but the last is full.
          std::vector<uint64_t> leaves = Access::leafLengths(r);
          ASSERT_EQ(leaves.size(), 25u);
          EXPECT_TRUE(std::all_of(leaves.begin(), leaves.end(), [](uint64_t n) { return n == 16; }));
        }
    }
  Access::check(r);
  // The rule alone keeps 5000 bytes at height 33 or less, because height 34 would need 6765.
  EXPECT_LT(Access::height(Access::root(r)), 40);
  EXPECT_EQ(text(r), model);
}

TEST(Rope, TallThinConcatenationIsRebalancedBelowTheFibonacciBound)
{
  // Appending 17-byte ropes (interior nodes, so nothing merges) grows a
  // left-leaning chain one level per step until the rule rebuilds it.
  Rope piece = rope(pattern(17, 5));
  Rope r = piece;
  std::string model = pattern(17, 5);
  int keptTall = 0;
  int rebuilt = 0;
  for (int step = 0; step < 400; ++step)
    {
      Rope next = r + piece;
      model += pattern(17, 5);
      const RopeTestAccess::Node* n = Access::root(next);
      // The height that a plain join of the two roots would have, which decides whether the join
      // is kept or rebuilt.
      int h = 1 + std::max(Access::height(Access::root(r)), Access::height(Access::root(piece)));
      // A chain of height h holds 17 x h bytes. At height 28 that is 476 against the 377 required,
      // so the join stays; at height 29 it is 493 against 610, so the tree is rebuilt.
      bool keep = h < 16 || next.length() >= fibonacci(h - 16);
      if (keep)
        {
          // A kept join must point at the operands' own roots, without copying either tree.
          ASSERT_EQ(Access::left(n), Access::root(r));
          ASSERT_EQ(Access::right(n), Access::root(piece));
          ASSERT_EQ(Access::height(n), h);
          if (h >= 16)
            ++keptTall;
        }
      else
        {
          ASSERT_LT(Access::height(n), h);
          ASSERT_GE(next.length(), fibonacci(Access::height(n) - 16));
          ++rebuilt;
        }
      Access::check(next);
      ASSERT_EQ(text(next), model);
      r = next;
    }
  // Makes sure that the loop really reached both outcomes at height 16 and above.
  EXPECT_GT(keptTall, 0);
  EXPECT_GT(rebuilt, 0);
}

TEST(Rope, Substrings)
{
  std::string s = pattern(100);
  Rope r = rope(s);
  struct Case
  {
    uint64_t start;
    uint64_t length;
  } cases[] = {
    {0, 100}, {0, 1000}, {100, 5}, {150, 5}, {10, 0}, {0, 1}, {99, 1}, {15, 2}, {16, 16}, {5, 90}, {90, 50},
  };
  for (const Case& c : cases)
    {
      Rope sub = r.substr(c.start, c.length);
      Access::check(sub);
      // std::string::substr throws when the start is past the end, whereas the rope gives an empty
      // result, so the model handles that case itself. Both cut an overlong length at the end.
      std::string expected = c.start >= s.size() ? std::string() : s.substr(c.start, c.length);
      EXPECT_EQ(text(sub), expected) << c.start << " " << c.length;
    }
  // The whole rope, and any subtree covered exactly, is shared.
  EXPECT_EQ(Access::root(r.substr(0, 100)), Access::root(r));
  // The left child covers the first four full leaves, 64 bytes in all.
  EXPECT_EQ(Access::root(r.substr(0, 64)), Access::left(Access::root(r)));
  EXPECT_EQ(Access::root(r.substr(16, 16)), Access::right(Access::left(Access::left(Access::root(r)))));
}

TEST(Rope, ComparisonAndEquality)
{
  struct Case
  {
    std::string a;
    std::string b;
    int compare;
  } cases[] = {
    {"", "", 0},
    {"abc", "abc", 0},
    {"abc", "ab", 1},
    {"ab", "abc", -1},
    {"", "a", -1},
    {"abd", "abc", 1},
    {"\x80", "\x41", -128 - 0x41},  // bytes compare as signed characters
    {std::string("a\0b", 3), std::string("a\0c", 3), -1},
    {pattern(70) + "x", pattern(70) + "y", 'x' - 'y'},
  };
  for (const Case& c : cases)
    {
      Rope a = rope(c.a);
      Rope b = rope(c.b);
      EXPECT_EQ(a.compare(b), c.compare) << c.a << " / " << c.b;
      EXPECT_EQ(a <= b, c.compare <= 0);
      EXPECT_EQ(a < b, c.compare < 0);
      EXPECT_EQ(a == b, c.compare == 0);
    }
  // Equal texts in different trees.
  Rope pieces = rope(pattern(40).substr(0, 5)) + rope(pattern(40).substr(5));
  Rope whole = rope(pattern(40));
  // The first rope is cut at byte 5, so its leaves end at other offsets and the comparison cannot
  // simply go leaf by leaf.
  EXPECT_NE(Access::leafLengths(pieces), Access::leafLengths(whole));
  EXPECT_TRUE(pieces == whole);
  EXPECT_EQ(pieces.compare(whole), 0);
  Rope empty;
  EXPECT_TRUE(empty <= Rope());
  EXPECT_FALSE(empty < Rope());
}

TEST(Rope, IteratorsWalkBothWaysAndJump)
{
  // A tree of mixed shapes: built leaves, merged leaves and a rebalanced part.
  std::string model;
  Rope r;
  for (int i = 0; i < 60; ++i)
    {
      std::string piece = pattern(1 + (i * 13) % 40, i);
      // Every third piece goes to the front, so the tree grows on both sides.
      r = (i % 3 == 0) ? rope(piece) + r : r + rope(piece);
      model = (i % 3 == 0) ? piece + model : model + piece;
    }
  Access::check(r);
  ASSERT_EQ(text(r), model);

  std::string forward;
  for (Rope::const_iterator i = r.begin(); i != r.end(); ++i)
    forward += *i;
  EXPECT_EQ(forward, model);

  std::string backward;
  // The step back is part of the read, since the end position itself has no byte.
  for (Rope::const_iterator i = r.end(); i != r.begin();)
    backward += *--i;
  std::reverse(backward.begin(), backward.end());
  EXPECT_EQ(backward, model);

  Rope::const_iterator b = r.begin();
  // The jumps include the first and the last byte, where stepping on or back would leave the text.
  for (std::size_t k : {std::size_t(0), std::size_t(15), std::size_t(16), model.size() / 2, model.size() - 1})
    {
      Rope::const_iterator j = b + k;
      EXPECT_EQ(*j, model[k]) << k;
      EXPECT_EQ(j - b, static_cast<Rope::difference_type>(k));
      EXPECT_EQ(b[k], model[k]);
      EXPECT_EQ(r[k], model[k]);
      // Copies step on independently of the original.
      Rope::const_iterator copy = j;
      ++j;
      // After the last byte j has reached the end and must not be read.
      if (k + 1 < model.size())
        {
          EXPECT_EQ(*j, model[k + 1]);
        }
      if (k > 0)
        {
          EXPECT_EQ(*--copy, model[k - 1]);
        }
    }
  EXPECT_EQ(b + model.size(), r.end());
  // A jump far past the end stops at the end.
  EXPECT_EQ(b + 10 * model.size(), r.end());
  EXPECT_EQ(*(r.end() - 1), model.back());
  EXPECT_LT(b, b + 1);
  EXPECT_TRUE(std::equal(r.begin(), r.end(), model.begin(), model.end()));

  Rope empty;
  EXPECT_EQ(empty.begin(), empty.end());
  Rope single("x");
  Rope::const_iterator i = single.begin();
  EXPECT_EQ(*i, 'x');
  EXPECT_EQ(++i, single.end());
  EXPECT_EQ(*--i, 'x');
}

TEST(Rope, OutputCopiesAndRandomOperationsMatchStrings)
{
  std::mt19937 random(99);
  std::vector<std::string> models;
  std::vector<Rope> ropes;
  for (int i = 0; i < 8; ++i)
    {
      std::string s = pattern(random() % 50, i);
      models.push_back(s);
      ropes.push_back(rope(s));
    }
  for (int step = 0; step < 3000; ++step)
    {
      std::size_t a = random() % ropes.size();
      std::size_t b = random() % ropes.size();
      // The target may be one of the operands, so a result has to keep the nodes it shares when
      // the old rope is overwritten.
      std::size_t target = random() % ropes.size();
      // The limit keeps repeated doubling from producing huge texts; a pair that is too long takes
      // a substring instead.
      if (random() % 3 != 0 && models[a].size() + models[b].size() < 20000)
        {
          ropes[target] = ropes[a] + ropes[b];
          models[target] = models[a] + models[b];
        }
      else
        {
          uint64_t start = models[a].empty() ? 0 : random() % (models[a].size() + 2);
          // Start and length can both reach one past the size, so empty and cut-off results occur
          // too.
          uint64_t length = random() % (models[a].size() + 2);
          ropes[target] = ropes[a].substr(start, length);
          models[target] = start >= models[a].size() ? std::string() : models[a].substr(start, length);
        }
      // Only the length is compared in each step, which is cheap; the contents are compared once
      // after the loop.
      ASSERT_EQ(ropes[target].length(), models[target].size());
    }
  for (std::size_t i = 0; i < ropes.size(); ++i)
    {
      Access::check(ropes[i]);
      std::ostringstream out;
      out << ropes[i];
      EXPECT_EQ(out.str(), models[i]);
      char* zero = ropes[i].makeZeroTerminatedString();
      // The length is given explicitly, so the terminator is checked separately and does not
      // decide where the text ends.
      EXPECT_EQ(std::string(zero, models[i].size()), models[i]);
      EXPECT_EQ(zero[models[i].size()], '\0');
      // The caller owns the array and has to release it.
      delete[] zero;
      for (std::size_t k = 0; k < models[i].size(); k += 7)
        ASSERT_EQ(ropes[i][k], models[i][k]);
    }
}
