// The collector: arenas and the reserve, growth, the statistics line,
// destructors of flagged nodes, bucket storage, roots, and a stress run.
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <unordered_map>

#include <gtest/gtest.h>

#include "support/MiniTheory.hh"
#include "core/memory/DagMemory.hh"
#include "core/memory/DagRoot.hh"
#include "core/memory/RootContainer.hh"
#include "foundation/Token.hh"

namespace
{
// Dags kept alive for a test.
struct Roots : SimpleRootContainer
{
  // An entry may be null, and marking skips it. Overwriting or dropping an entry is how a test
  // lets a node die, since nothing else holds it unless another root or a live node points to it.
  Vector<DagNode*> nodes;

  void
  markReachableNodes() override
  {
    for (DagNode* d : nodes)
      {
        if (d != nullptr)
          d->mark();
      }
  }
};

// Allocates enough cells that the sweep passes over every arena there is.
void
sweepEveryArena(Symbol* symbol)
{
  // The arena count is read once, before the loop, and one arena more than that is requested, so
  // starting part way through an arena still leaves enough requests to get past the last one. None
  // of the new nodes is rooted, so they are garbage for the next collection.
  long cells = static_cast<long>(DagMemory::getNrArenas() + 1) * DagMemory::ARENA_SIZE;
  for (long i = 0; i < cells; ++i)
    new MiniDagNode(symbol);
}
}  // namespace

// The collector's state is process-wide; tests of its exact figures run the
// body in a new process of this binary, where no cell was ever requested.
#define IN_FRESH_PROCESS(body)                                                                                    \
  do                                                                                                               \
    {                                                                                                              \
      GTEST_FLAG_SET(death_test_style, "threadsafe");                                                              \
      EXPECT_EXIT(                                                                                                 \
        {                                                                                                          \
          body;                                                                                                    \
          std::exit(::testing::Test::HasFailure() ? 1 : 0);                                                        \
        },                                                                                                         \
        ::testing::ExitedWithCode(0), "");                                                                         \
    }                                                                                                              \
  while (false)

// An arena holds 5460 cells, of which the first 5204 are handed out before the reserve is touched.
// The first loop ends on cell 5204, which lies 5203 cells after the first when cells are handed
// out contiguously. Needing a collection is just a flag here: with no collection made, requests
// use up the reserve and then add arenas.
TEST(DagMemory, FirstArenaReserveAndNewArenas)
{
  IN_FRESH_PROCESS({
    MiniSymbol c("c", 0);
    EXPECT_EQ(DagMemory::getNrArenas(), 0);
    DagNode* first = new MiniDagNode(&c);
    EXPECT_EQ(DagMemory::getNrArenas(), 1);
    EXPECT_FALSE(DagMemory::needToCollect());
    DagNode* last = first;
    for (int i = 1; i < DagMemory::ARENA_SIZE - DagMemory::RESERVE_SIZE; ++i)
      last = new MiniDagNode(&c);
    EXPECT_EQ(reinterpret_cast<char*>(last) - reinterpret_cast<char*>(first), 5203 * DagMemory::CELL_SIZE);
    EXPECT_FALSE(DagMemory::needToCollect());
    // The 5205th cell comes from the reserve.
    new MiniDagNode(&c);
    EXPECT_TRUE(DagMemory::needToCollect());
    for (int i = 5205; i < DagMemory::ARENA_SIZE; ++i)
      new MiniDagNode(&c);
    EXPECT_EQ(DagMemory::getNrArenas(), 1);
    // Then a second arena, all of whose cells are usable.
    for (int i = 0; i < DagMemory::ARENA_SIZE; ++i)
      new MiniDagNode(&c);
    EXPECT_EQ(DagMemory::getNrArenas(), 2);
    new MiniDagNode(&c);
    EXPECT_EQ(DagMemory::getNrArenas(), 3);
  });
}

TEST(DagMemory, ArenasGrowToTwiceTheLiveNodes)
{
  struct Case
  {
    int live;
    int arenas;
  };
  // After a collection the arenas must hold at least twice the live nodes. 2730 live nodes need
  // 5460 cells, exactly one arena; 2731 need 5462, hence two; 6000 need 12000, hence three,
  // although the nodes themselves fitted in two.
  for (Case k : {Case{2730, 1}, Case{2731, 2}, Case{6000, 3}})
    {
      // The body is a single macro argument, and braces do not protect commas from the
      // preprocessor. A declaration such as "int a, b;" in it would split the argument, so commas
      // may appear just inside parentheses.
      IN_FRESH_PROCESS({
        MiniSymbol c("c", 0);
        Roots roots;
        for (int i = 0; i < k.live; ++i)
          roots.nodes.append(new MiniDagNode(&c));
        DagMemory::collectGarbage();
        EXPECT_EQ(DagMemory::getNrNodesInUse(), k.live);
        EXPECT_EQ(DagMemory::getNrArenas(), k.arenas);
        EXPECT_FALSE(DagMemory::needToCollect());
      });
    }
}

TEST(DagMemory, StatisticsLine)
{
  // The expected lines hold exact totals since the start of the process, so each step builds on
  // the ones before it. The array takes 1250 pointers of 8 bytes, which is 10000 bytes, and adds
  // one node to the ten rooted ones. The later 5000 bytes belong to no node, so 15000 bytes are in
  // use before that collection and 10000 after it.
  IN_FRESH_PROCESS({
    // Nothing happens before the first cell request.
    DagMemory::setShowGcStatistics(true);
    testing::internal::CaptureStdout();
    DagMemory::collectGarbage();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    MiniSymbol c("c", 0);
    MiniSymbol array("array", 0);
    Roots roots;
    for (int i = 0; i < 100; ++i)
      {
        DagNode* d = new MiniDagNode(&c);
        // Every tenth of the 100 nodes is rooted, which gives the 10 live nodes in the first
        // statistics line.
        if (i % 10 == 0)
          roots.nodes.append(d);
      }
    testing::internal::CaptureStdout();
    DagMemory::collectGarbage();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Arenas: 1\tNodes: 5460\tNow: 10\nBuckets: 0\tBytes: 0\tIn use: 0\tCollected: 0\tNow: 0\n");

    // 10,000 bytes of live bucket storage, copied at each collection.
    ArrayDagNode* a = new ArrayDagNode(&array, 1250);
    for (int i = 0; i < 1250; ++i)
      a->setArg(i, roots.nodes[i % 10]);
    roots.nodes.append(a);
    testing::internal::CaptureStdout();
    DagMemory::collectGarbage();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Arenas: 1\tNodes: 5460\tNow: 11\nBuckets: 2\tBytes: 524208\tIn use: 10000\tCollected: 0\tNow: "
              "10000\n");
    EXPECT_EQ(DagMemory::getTarget(), DagMemory::INITIAL_TARGET);

    DagMemory::allocateStorage(5000);
    testing::internal::CaptureStdout();
    DagMemory::collectGarbage();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Arenas: 1\tNodes: 5460\tNow: 11\nBuckets: 2\tBytes: 524208\tIn use: 15000\tCollected: 5000\tNow: "
              "10000\n");
    for (int i = 0; i < 1250; ++i)
      EXPECT_EQ(a->arg(i), roots.nodes[i % 10]);
  });
}

// This runs in the shared process, where earlier tests may already have raised the target, so the
// target is compared with a lower bound: 40 arrays of 1250 pointers take 400000 bytes, and eight
// times that is 3200000.
TEST(DagMemory, BucketTargetGrowsWithLiveStorage)
{
  MiniSymbol array("array", 0);
  MiniSymbol c("c", 0);
  Roots roots;
  DagNode* leaf = new MiniDagNode(&c);
  // 400,000 bytes of live arrays: the target becomes eight times that.
  for (int i = 0; i < 40; ++i)
    {
      ArrayDagNode* a = new ArrayDagNode(&array, 1250);
      for (int j = 0; j < 1250; ++j)
        a->setArg(j, leaf);
      roots.nodes.append(a);
    }
  DagMemory::collectGarbage();
  EXPECT_EQ(DagMemory::getStorageInUse(), 400000u);
  EXPECT_GE(DagMemory::getTarget(), 3200000u);
  std::uint64_t target = DagMemory::getTarget();
  // With the arrays unrooted, the next collection finds far less live storage, yet the target must
  // stay where it was: it does not shrink.
  roots.nodes.contractTo(0);
  DagMemory::collectGarbage();
  EXPECT_EQ(DagMemory::getTarget(), target);
}

TEST(DagMemory, DestructorsOfFlaggedNodesRunExactlyOnce)
{
  MiniSymbol flagged("flagged", 0);
  MiniSymbol plain("plain", 0);
  DtorDagNode::destroyed.clear();
  const int n = 30000;
  Roots roots;
  for (int i = 0; i < n; ++i)
    {
      DagNode* d = new DtorDagNode(&flagged, i);
      if (i % 3 == 0)
        roots.nodes.append(d);
    }
  // Counts how often each id was destroyed since the list was cleared at the start, so the second
  // half of the test sees the first half's destructions too. The range is tested again after the
  // expectation because a failed EXPECT carries on, and a bad id would otherwise index outside the
  // vector.
  auto counts = [&] {
    std::vector<int> times(n);
    for (int id : DtorDagNode::destroyed)
      {
        EXPECT_TRUE(id >= 0 && id < n);
        if (id >= 0 && id < n)
          ++times[id];
      }
    return times;
  };
  // A collection settles which nodes are dead, but a dead cell may wait for its destructor until
  // the sweep reaches it. Passing over every arena before counting makes sure that none is still
  // waiting; the second collection shows that the survivors outlive another round.
  DagMemory::collectGarbage();
  sweepEveryArena(&plain);
  DagMemory::collectGarbage();
  std::vector<int> times = counts();
  for (int i = 0; i < n; ++i)
    ASSERT_EQ(times[i], i % 3 == 0 ? 0 : 1) << "node " << i;
  // Roots were appended in the order of their ids, and just the multiples of three were kept, so
  // root i must still carry id 3 * i. A reused cell would show another id.
  for (int i = 0; i < roots.nodes.length(); ++i)
    EXPECT_EQ(static_cast<DtorDagNode*>(roots.nodes[i])->getId(), 3 * i);

  // Once unrooted, the survivors go too, each once.
  roots.nodes.contractTo(0);
  DagMemory::collectGarbage();
  sweepEveryArena(&plain);
  DagMemory::collectGarbage();
  sweepEveryArena(&plain);
  times = counts();
  for (int i = 0; i < n; ++i)
    ASSERT_EQ(times[i], 1) << "node " << i;
}

TEST(DagMemory, OverwritingACellKeepsItsMarkAndRunsItsDestructor)
{
  MiniSymbol flagged("flagged", 0);
  MiniSymbol plain("plain", 0);
  DtorDagNode::destroyed.clear();
  // The two flag sets differ on purpose, to show where each flag of the result comes from: MARKED
  // stays from the overwritten node while its UNREWRITABLE goes, and REDUCED and GROUND come from
  // the source while its HASH_VALID is not taken over.
  DagNode* target = new DtorDagNode(&flagged, 7);
  target->setFlags(DagNode::MARKED | DagNode::UNREWRITABLE);
  MiniDagNode source(&plain);
  source.setFlags(DagNode::REDUCED | DagNode::GROUND | DagNode::HASH_VALID);
  source.setSortIndex(3);
  source.overwriteWithClone(target);
  ASSERT_EQ(DtorDagNode::destroyed.size(), 1u);
  EXPECT_EQ(DtorDagNode::destroyed[0], 7);
  EXPECT_EQ(target->symbol(), &plain);
  EXPECT_EQ(target->getFlags(), DagNode::MARKED | DagNode::REDUCED | DagNode::GROUND);
  EXPECT_EQ(target->getSortIndex(), 3);
  // The mark was set by hand and not by a collection, so it is removed before a later test
  // collects.
  target->clearFlags(DagNode::MARKED);
}

TEST(DagMemory, DagRootsLinkOnlyWhileHoldingANode)
{
  MiniSymbol flagged("flagged", 0);
  MiniSymbol plain("plain", 0);
  DtorDagNode::destroyed.clear();
  DagNode* kept = new DtorDagNode(&flagged, 1);
  {
    DagRoot root;
    // Setting null twice on an empty root must leave it unlinked both times. Node 2 then loses its
    // one root when the same root is given the kept node, so it is the one that dies below.
    root.setNode(nullptr);
    root.setNode(nullptr);
    root.setNode(new DtorDagNode(&flagged, 2));
    root.setNode(kept);
    DagRoot copy(root);
    DagMemory::collectGarbage();
    sweepEveryArena(&plain);
    DagMemory::collectGarbage();
    ASSERT_EQ(DtorDagNode::destroyed.size(), 1u);
    EXPECT_EQ(DtorDagNode::destroyed[0], 2);
    // The first call unlinks the root and the second finds it already unlinked. The copy has its
    // own link and must go on holding the node.
    root.setNode(nullptr);
    root.setNode(nullptr);
    EXPECT_EQ(copy.getNode(), kept);
  }
  // Both roots are gone and unlinked; the node can now be collected.
  DagMemory::collectGarbage();
  sweepEveryArena(&plain);
  DagMemory::collectGarbage();
  EXPECT_EQ(DtorDagNode::destroyed.size(), 2u);
}

// The list is nested through its last argument, half a million levels deep, so marking that used a
// stack frame for each level would risk overflowing the stack.
TEST(DagMemory, LongChainsAreMarkedWithoutDeepRecursion)
{
  MiniSymbol cons("cons", 2);
  IntSymbol number("n");
  DagRoot root;
  DagNode* list = new IntDagNode(&number, -1);
  const int length = 500000;
  for (int i = 0; i < length; ++i)
    {
      list = new MiniDagNode(&cons, new IntDagNode(&number, i), list);
      // Between these points the newest part of the list is held by a local variable alone, which
      // works because collections happen just where the test asks for them. The root must be moved
      // to the current head before each one, or the cells added since the last would be lost.
      if (i % 100000 == 0)
        {
          root.setNode(list);
          DagMemory::collectGarbage();
        }
    }
  root.setNode(list);
  DagMemory::collectGarbage();
  // Each element takes a cons node and a number node, and the end marker is one more: 1000001
  // nodes. Other tests may have left live nodes, hence a lower bound.
  EXPECT_GE(DagMemory::getNrNodesInUse(), 2 * length + 1);
  DagNode* d = root.getNode();
  for (int i = length - 1; i >= 0; --i)
    {
      MiniDagNode* c = static_cast<MiniDagNode*>(d);
      ASSERT_EQ(static_cast<IntDagNode*>(c->arg(0))->getValue(), i);
      d = c->arg(1);
    }
  EXPECT_EQ(static_cast<IntDagNode*>(d)->getValue(), -1);
}

namespace
{
long
stressNodeCount()
{
  // Text that is not a number gives 0 through atol; the stress run then stops as soon as it has
  // seen its minimum number of collections.
  if (const char* setting = std::getenv("QUIVE_STRESS_NODES"))
    return std::atol(setting);
#if defined(__SANITIZE_ADDRESS__)
  return 3000000;
#else
  return 30000000;
#endif
}

// A structural hash computed by the test itself, shared subdags once.
struct Hasher
{
  // Keys are addresses, so a memo is good just until the next collection or overwrite, after which
  // a cell may hold another node. Each check therefore starts with a new Hasher. Without the memo,
  // shared subdags would be walked again for every path that leads to them.
  std::unordered_map<const DagNode*, std::uint64_t> memo;

  static std::uint64_t
  combine(std::uint64_t h, std::uint64_t v)
  {
    // The result depends on the order of the calls, so swapped arguments are noticed as well as
    // changed ones. The arithmetic is unsigned and wraps.
    return (h ^ v) * 0x100000001b3ull + 0x9e3779b9ull;
  }

  static std::uint64_t
  leaf(const Symbol* symbol, std::int64_t value)
  {
    return combine(symbol->getHashValue(), static_cast<std::uint64_t>(value));
  }

  std::uint64_t
  hash(DagNode* d)
  {
    auto found = memo.find(d);
    if (found != memo.end())
      return found->second;
    std::uint64_t h = d->symbol()->getHashValue();
    if (IntDagNode* i = dynamic_cast<IntDagNode*>(d))
      h = leaf(d->symbol(), i->getValue());
    else if (DtorDagNode* t = dynamic_cast<DtorDagNode*>(d))
      h = leaf(d->symbol(), t->getId());
    else
      {
        // A null iterator means no arguments, and the hash is then the symbol's alone. Arguments
        // are folded in from left to right, the same order in which the stress test builds its
        // expected values; the two must be changed together.
        RawDagArgumentIterator* a = d->arguments();
        if (a != nullptr)
          {
            for (; a->valid(); a->next())
              h = combine(h, hash(a->argument()));
            delete a;
          }
      }
    memo[d] = h;
    return h;
  }
};
}  // namespace

// Each round replaces a random slot by a new node built on other slots, and works out the expected
// hash from the children's expected hashes without reading the dag. A later walk over the real
// nodes must give the same values, so a live cell or array that was reused or damaged shows up as
// a mismatch.
TEST(DagMemory, StressManyCollectionsOfARootedStructure)
{
  MiniSymbol pair("pair", 2);
  MiniSymbol triple("triple", 3);
  MiniSymbol array("array", 0);
  MiniSymbol flagged("flagged", 0);
  IntSymbol number("n");
  const int nrSlots = 4096;
  const int maxDepth = 40;
  const long target = stressNodeCount();

  Roots roots;
  roots.nodes.resize(nrSlots);
  Vector<std::uint64_t> expected(nrSlots);
  Vector<int> depth(nrSlots);
  for (int i = 0; i < nrSlots; ++i)
    {
      roots.nodes[i] = new IntDagNode(&number, i);
      expected[i] = Hasher::leaf(&number, i);
    }
  DtorDagNode::destroyed.clear();
  // The counter of nodes made runs on through the whole process, so its value here is subtracted
  // at the end.
  int firstDtorId = DtorDagNode::made;

  std::mt19937_64 random(12345);
  long allocated = 0;
  int collections = 0;
  int nextId = 0;
  // Gives the node of slot j, or a new number once that slot is 40 deep. A parent is one deeper
  // than its deepest child, so depth 39 may still grow to 40, while a slot at 40 is replaced by a
  // leaf of depth 0. This bounds the recursion of the Hasher.
  auto child = [&](int j, int& childDepth, std::uint64_t& childHash) -> DagNode* {
    if (depth[j] >= maxDepth)
      {
        std::int64_t v = static_cast<std::int64_t>(random() % 1000);
        ++allocated;
        childDepth = 0;
        childHash = Hasher::leaf(&number, v);
        return new IntDagNode(&number, v);
      }
    childDepth = depth[j];
    childHash = expected[j];
    return roots.nodes[j];
  };
  // A failed ASSERT returns from this lambda and not from the test, so the run goes on after a
  // mismatch.
  auto verify = [&] {
    Hasher h;
    for (int i = 0; i < nrSlots; ++i)
      ASSERT_EQ(h.hash(roots.nodes[i]), expected[i]) << "slot " << i << " after " << collections << " collections";
  };

  // Arenas are never given back, so after a test that kept many nodes
  // alive a collection comes only after many more allocations: the stress
  // goes on until it has seen its collections, whatever ran before it.
  const int minCollections = 10;
  // One less than the minimum is enough here, because the collection after the loop supplies the
  // last one.
  while (allocated < target || collections < minCollections - 1)
    {
      int i = static_cast<int>(random() % nrSlots);
      int kind = static_cast<int>(random() % 10);
      DagNode* made;
      std::uint64_t h;
      int d = 0;
      if (kind < 6)
        {
          int cd;
          std::uint64_t ch;
          DagNode* rest = child(static_cast<int>(random() % nrSlots), cd, ch);
          std::int64_t v = static_cast<std::int64_t>(random() % 100000);
          made = new MiniDagNode(&pair, new IntDagNode(&number, v), rest);
          allocated += 2;
          h = Hasher::combine(Hasher::combine(pair.getHashValue(), Hasher::leaf(&number, v)), ch);
          d = cd + 1;
        }
      else if (kind < 8)
        {
          int d0, d1;
          std::uint64_t h0, h1;
          DagNode* a0 = child(static_cast<int>(random() % nrSlots), d0, h0);
          DagNode* a1 = child(static_cast<int>(random() % nrSlots), d1, h1);
          std::int64_t v = static_cast<std::int64_t>(random() % 7);
          made = new MiniDagNode(&triple, a0, a1, new IntDagNode(&number, v));
          allocated += 2;
          h = Hasher::combine(Hasher::combine(Hasher::combine(triple.getHashValue(), h0), h1), Hasher::leaf(&number, v));
          d = std::max(d0, d1) + 1;
        }
      else if (kind < 9)
        {
          int n = 1 + static_cast<int>(random() % 24);
          ArrayDagNode* a = new ArrayDagNode(&array, n);
          h = array.getHashValue();
          for (int k = 0; k < n; ++k)
            {
              int cd;
              std::uint64_t ch;
              // The array is filled while nothing roots it, and child may allocate in between.
              // That works because no collection is made until the finished node is in its slot.
              a->setArg(k, child(static_cast<int>(random() % nrSlots), cd, ch));
              h = Hasher::combine(h, ch);
              d = std::max(d, cd + 1);
            }
          made = a;
          ++allocated;
        }
      else
        {
          h = Hasher::leaf(&flagged, nextId);
          made = new DtorDagNode(&flagged, nextId++);
          ++allocated;
        }
      // The old node of the slot becomes garbage unless another slot still reaches it. The new one
      // must be stored before the check for a collection below, since until then nothing roots it.
      roots.nodes[i] = made;
      expected[i] = h;
      depth[i] = d;
      // Garbage that nothing keeps.
      for (int g = static_cast<int>(random() % 8); g > 0; --g)
        {
          // These dead pairs point at live nodes, but must not keep those alive once their slots
          // are replaced.
          new MiniDagNode(&pair, new IntDagNode(&number, g), roots.nodes[random() % nrSlots]);
          allocated += 2;
        }
      if (random() % 64 == 0)
        {
          // Between 8 and 800 bytes that no node owns, followed by an array that is dropped at
          // once with its arguments never set. Both are dead storage mixed in among the live
          // arrays.
          DagMemory::allocateStorage(8 * (1 + random() % 100));
          new ArrayDagNode(&array, 3);
        }
      if (DagMemory::needToCollect())
        {
          DagMemory::collectGarbage();
          ++collections;
          if (collections % 32 == 0)
            verify();
        }
    }
  DagMemory::collectGarbage();
  ++collections;
  verify();
  EXPECT_GE(collections, minCollections);

  // No destructor ran twice, and none ran for a node still in use.
  std::vector<int> times(nextId);
  for (int id : DtorDagNode::destroyed)
    {
      ASSERT_LT(id, nextId);
      ASSERT_EQ(++times[id], 1) << "node " << id;
    }
  for (DagNode* d : roots.nodes)
    {
      if (DtorDagNode* t = dynamic_cast<DtorDagNode*>(d))
        {
          EXPECT_EQ(times[t->getId()], 0);
        }
    }
  EXPECT_EQ(DtorDagNode::made - firstDtorId, nextId);
}

namespace
{
// An array node whose marking runs out of memory when its turn comes.
class FailingArrayDagNode : public ArrayDagNode
{
public:
  using ArrayDagNode::ArrayDagNode;

  DagNode*
  markArguments() override
  {
    // Lets failAfter calls through and throws on the next one: with 1000, the 1001st call fails.
    // The decrement then leaves -1, which switches the failure off, so it happens once.
    if (failAfter >= 0 && failAfter-- == 0)
      throw std::bad_alloc();
    return ArrayDagNode::markArguments();
  }

  static inline int failAfter = -1;
};
}  // namespace

// Memory that runs out halfway through marking: the collection gives up,
// reclaims nothing (neither cells nor the bucket storage of nodes it did
// not reach), and the next one reclaims everything dead.
TEST(DagMemory, CollectionThatRunsOutOfMemoryWhileMarkingKeepsEverything)
{
  MiniSymbol array("array", 0);
  MiniSymbol pair("pair", 2);
  IntSymbol number("n");
  Roots roots;
  Vector<std::uint64_t> expected;
  for (int i = 0; i < 3000; ++i)
    {
      FailingArrayDagNode* a = new FailingArrayDagNode(&array, 4);
      for (int k = 0; k < 4; ++k)
        a->setArg(k, new IntDagNode(&number, 4 * i + k));
      roots.nodes.append(a);
    }
  auto verify = [&](const char* when) {
    Hasher h;
    for (int i = 0; i < roots.nodes.length(); ++i)
      ASSERT_EQ(h.hash(roots.nodes[i]), expected[i]) << "root " << i << " " << when;
  };
  {
    // The expected hashes are taken before any collection, with a Hasher of their own that ends
    // with this block.
    Hasher h;
    for (DagNode* d : roots.nodes)
      expected.append(h.hash(d));
  }
  // Garbage between the live nodes.
  for (int i = 0; i < 20000; ++i)
    new MiniDagNode(&pair, new IntDagNode(&number, -i), roots.nodes[i % 3000]);

  FailingArrayDagNode::failAfter = 1000;
  EXPECT_THROW(DagMemory::collectGarbage(), std::bad_alloc);
  FailingArrayDagNode::failAfter = -1;
  EXPECT_TRUE(DagMemory::needToCollect());
  // Nothing live is handed out again, and no array storage is reused.
  sweepEveryArena(&pair);
  // Overwrites about four million bytes of newly handed out storage. If a live array's storage
  // were among it, its argument pointers would be ruined and the check below would fail.
  for (int i = 0; i < 1000; ++i)
    std::memset(DagMemory::allocateStorage(4096), 0xff, 4096);
  verify("after the failed collection");

  DagMemory::collectGarbage();
  verify("after the next collection");
  // Each root keeps five nodes, the array and its four numbers, so 15000 are live here; the extra
  // 1000 leaves room for nodes kept by other tests. The 40000 garbage nodes made above would go
  // far over the limit if they were still counted.
  EXPECT_LT(DagMemory::getNrNodesInUse(), 5 * 3000 + 1000);
  // Handing out every free cell again would overwrite a live node that had been taken for dead,
  // which the last check would notice.
  sweepEveryArena(&pair);
  verify("after the sweep");
}
