// The suspended states of a meta-module: a call finds the state kept for
// the same problem whatever its module and solution number, no other; the
// most recent first; a full cache deletes its oldest state; the key kept
// is a copy of the call, not the call's node.
#include <algorithm>
#include <vector>

#include "MetaModuleFixture.hh"
#include "core/CacheableState.hh"
#include "meta/MetaOpCache.hh"

namespace
{
// A state that tells when it is deleted.
class Counted : public CacheableState
{
public:
  Counted(std::vector<const Counted*>& deleted) : deleted(deleted) {}
  ~Counted() override { deleted.push_back(this); }

private:
  std::vector<const Counted*>& deleted;
};

class MetaOpCacheTest : public MetaModuleFixture
{
protected:
  MetaOpCacheTest()
  {
    call = metaOperator("call", 4);
    other = metaOperator("other", 4);
    pair = metaOperator("pair", 2);
  }

  DagNode* constant(Symbol* c) { return apply(c, {}); }

  // call(module, x, y, solution): the module and the solution number are
  // stood for by any terms.
  DagNode*
  problem(Symbol* op, DagNode* module, DagNode* x, DagNode* y, DagNode* solution)
  {
    return apply(op, {module, x, y, solution});
  }

  Counted* state() { return new Counted(deleted); }

  Symbol* call;
  Symbol* other;
  Symbol* pair;
  std::vector<const Counted*> deleted;
};

TEST_F(MetaOpCacheTest, TheSameProblemIsFoundWhateverItsModuleAndSolutionNumber)
{
  MetaOpCache cache;
  Counted* kept = state();
  cache.insert(problem(call, constant(a), apply(g, {constant(a)}), constant(b), constant(a)), kept, 3);

  // Equal middle arguments, not the same nodes; another module and number.
  CacheableState* found = nullptr;
  std::int64_t last = -1;
  ASSERT_TRUE(cache.getCachedState(
    problem(call, constant(b), apply(g, {constant(a)}), constant(b), apply(g, {constant(b)})), found, last));
  EXPECT_EQ(found, kept);
  EXPECT_EQ(last, 3);
  // It left the cache: the caller owns it.
  EXPECT_EQ(cache.getNrItems(), 0);
  EXPECT_FALSE(cache.getCachedState(problem(call, constant(a), apply(g, {constant(a)}), constant(b), constant(a)),
                                    found, last));
  delete found;
}

TEST_F(MetaOpCacheTest, AnotherProblemFindsNothingAndChangesNothing)
{
  MetaOpCache cache;
  cache.insert(problem(call, constant(a), constant(a), constant(b), constant(a)), state(), 0);
  struct Case
  {
    const char* what;
    DagNode* call;
  };
  const Case cases[] = {
    {"second argument", problem(call, constant(a), constant(b), constant(b), constant(a))},
    {"third argument", problem(call, constant(a), constant(a), apply(g, {constant(b)}), constant(a))},
    {"operator", problem(other, constant(a), constant(a), constant(b), constant(a))},
  };
  for (const Case& c : cases)
    {
      CacheableState* found = nullptr;
      std::int64_t last = 7;
      EXPECT_FALSE(cache.getCachedState(c.call, found, last)) << c.what;
      EXPECT_EQ(found, nullptr) << c.what;
      EXPECT_EQ(last, 7) << c.what;
      EXPECT_EQ(cache.getNrItems(), 1) << c.what;
    }
  EXPECT_TRUE(deleted.empty());
}

TEST_F(MetaOpCacheTest, TheMostRecentStateOfAProblemComesFirst)
{
  MetaOpCache cache;
  Counted* older = state();
  Counted* newer = state();
  cache.insert(problem(call, constant(a), constant(a), constant(a), constant(a)), older, 0);
  cache.insert(problem(call, constant(a), constant(a), constant(a), constant(b)), newer, 1);
  CacheableState* found = nullptr;
  std::int64_t last = -1;
  ASSERT_TRUE(cache.getCachedState(problem(call, constant(a), constant(a), constant(a), constant(a)), found, last));
  EXPECT_EQ(found, newer);
  EXPECT_EQ(last, 1);
  delete found;
  ASSERT_TRUE(cache.getCachedState(problem(call, constant(a), constant(a), constant(a), constant(a)), found, last));
  EXPECT_EQ(found, older);
  delete found;
}

TEST_F(MetaOpCacheTest, AFullCacheDeletesItsOldestStateAndTheRestGoWithIt)
{
  std::vector<Counted*> states;
  {
    MetaOpCache cache;
    DagNode* args[] = {constant(a), constant(b), apply(g, {constant(a)}), apply(g, {constant(b)}),
                       apply(f, {constant(a), constant(b)})};
    for (int i = 0; i < 5; ++i)
      {
        states.push_back(state());
        cache.insert(problem(call, constant(a), args[i], constant(a), constant(a)), states.back(), i);
        EXPECT_EQ(cache.getNrItems(), i < MetaOpCache::DEFAULT_SIZE ? i + 1 : MetaOpCache::DEFAULT_SIZE);
      }
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0], states[0]);
    CacheableState* found = nullptr;
    std::int64_t last = -1;
    EXPECT_FALSE(cache.getCachedState(problem(call, constant(a), args[0], constant(a), constant(a)), found, last));
    ASSERT_TRUE(cache.getCachedState(problem(call, constant(a), args[1], constant(a), constant(a)), found, last));
    EXPECT_EQ(found, states[1]);
    EXPECT_EQ(last, 1);
    delete found;
  }
  // The cache's end deleted the three it still held.
  ASSERT_EQ(deleted.size(), 5u);
  for (int i = 2; i < 5; ++i)
    EXPECT_NE(std::find(deleted.begin(), deleted.end(), states[i]), deleted.end()) << i;
}

TEST_F(MetaOpCacheTest, WithoutMiddleArgumentsTheOperatorAloneNamesTheProblem)
{
  MetaOpCache cache;
  Counted* kept = state();
  cache.insert(apply(pair, {constant(a), constant(a)}), kept, 2);
  CacheableState* found = nullptr;
  std::int64_t last = -1;
  ASSERT_TRUE(cache.getCachedState(apply(pair, {constant(b), apply(g, {constant(b)})}), found, last));
  EXPECT_EQ(found, kept);
  delete found;
}

TEST_F(MetaOpCacheTest, TheKeyIsACopyOfTheCallNotItsNode)
{
  MetaOpCache cache;
  Counted* kept = state();
  DagNode* theCall = problem(call, constant(a), constant(a), constant(b), constant(a));
  cache.insert(theCall, kept, 0);
  // The answer takes the call's place, as a built-in replacement does.
  constant(b)->overwriteWithClone(theCall);
  CacheableState* found = nullptr;
  std::int64_t last = -1;
  ASSERT_TRUE(cache.getCachedState(problem(call, constant(a), constant(a), constant(b), constant(b)), found, last));
  EXPECT_EQ(found, kept);
  delete found;
}
}  // namespace
