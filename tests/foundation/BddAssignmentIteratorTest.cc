// Order and completeness of satisfying-assignment enumeration.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/BddAssignmentIterator.hh"
#include "foundation/BddSession.hh"

namespace
{
Bdd
var(int v)
{
  return bdd_ithvar(v);
}

// Every assignment the iterator yields, entries first..last as digits.
std::vector<std::string>
enumerate(const Bdd& diagram, int first, int last)
{
  std::vector<std::string> result;
  BddAssignmentIterator it(diagram, first, last);
  while (it.nextAssignment())
    {
      std::string text;
      for (int i = first; i <= last; ++i)
        text += static_cast<char>('0' + it.getAssignment()[i]);
      result.push_back(text);
    }
  EXPECT_FALSE(it.nextAssignment()) << "an exhausted iterator stays exhausted";
  return result;
}

class BddAssignmentIteratorTest : public testing::Test
{
protected:
  BddSession session;
};
}

TEST_F(BddAssignmentIteratorTest, PathByPathLowFirstFreeVariablesCounting)
{
  const struct
  {
    std::function<Bdd()> diagram;
    int first;
    int last;
    std::vector<std::string> expected;
  } cases[] = {
    {[] { return var(1); }, 0, 2, {"010", "011", "110", "111"}},
    {[] { return Bdd(); }, 0, 1, {}},
    {[] { return Bdd(bddtrue); }, 0, 1, {"00", "01", "10", "11"}},
    {[] { return Bdd(bdd_nithvar(0)) | var(1); }, 0, 1, {"00", "01", "11"}},
    {[] { return var(0) | var(1); }, 0, 1, {"01", "10", "11"}},
    // A range that does not start at 0: x2 low branch first, then x2 = 1
    // with x4 free.
    {[] { return var(3) & (var(2) | !var(4)); }, 2, 4, {"010", "110", "111"}},
    {[] { return Bdd(bddtrue); }, 3, 3, {"0", "1"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(enumerate(c.diagram(), c.first, c.last), c.expected) << "range " << c.first << ".." << c.last;
}

TEST_F(BddAssignmentIteratorTest, YieldsEachModelOnceForRandomFunctions)
{
  // Diagrams built from truth tables over x0..x3; the enumeration over
  // 0..4 must list every model (x4 free) exactly once.
  unsigned seed = 12345;
  for (int round = 0; round < 40; ++round)
    {
      seed = seed * 1103515245 + 12345;
      unsigned table = (seed >> 8) & 0xffff;
      Bdd diagram;
      std::set<std::string> models;
      for (int row = 0; row < 16; ++row)
        {
          if (!(table & (1u << row)))
            continue;
          Bdd minterm = bddtrue;
          std::string text;
          for (int v = 0; v < 4; ++v)
            {
              bool bit = row & (1 << v);
              minterm &= bit ? var(v) : !var(v);
              text += bit ? '1' : '0';
            }
          diagram |= minterm;
          models.insert(text + '0');
          models.insert(text + '1');
        }
      std::vector<std::string> found = enumerate(diagram, 0, 4);
      std::set<std::string> distinct(found.begin(), found.end());
      EXPECT_EQ(distinct.size(), found.size()) << "table " << table;
      EXPECT_EQ(distinct, models) << "table " << table;
    }
}

TEST_F(BddAssignmentIteratorTest, VariablesBeyondTheRangeAreStillRecorded)
{
  // The diagram tests x30, outside the range 0..1: the range still counts
  // through all its values, and x30 reads 1 on every model.
  BddSession::ensureNrVariables(40);
  BddAssignmentIterator it(var(30), 0, 1);
  int nrModels = 0;
  while (it.nextAssignment())
    {
      ASSERT_GE(it.getAssignment().length(), 31);
      EXPECT_EQ(it.getAssignment()[30], 1);
      EXPECT_EQ(it.getAssignment()[0] * 2 + it.getAssignment()[1], nrModels);
      ++nrModels;
    }
  EXPECT_EQ(nrModels, 4);
}
