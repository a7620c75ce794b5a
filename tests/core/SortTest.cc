// Kinds: numbering, subsort sets, fast bounds, the cycle and size warnings.
#include <sstream>

#include <gtest/gtest.h>

#include "support/MiniTheory.hh"
#include "core/sorts/ConnectedComponent.hh"
#include "foundation/TermAttribute.hh"

namespace
{
// Joins the index, the fast bound and the subsort set into one text, so that one comparison checks
// the three together and a failure prints them side by side.
std::string
indexString(const Sort* s)
{
  std::ostringstream out;
  out << s->getIndexInKind() << '/' << s->getFastLeqBound() << '/' << s->getLeqSorts();
  return out.str();
}
}  // namespace

TEST(Sort, NumberingLeqSetsAndFastBounds)
{
  // A < B, E < B with A declared first; C alone; D < C1, D < C2.
  BareModule m;
  auto [a, b, e, c, d, c1, c2] = m.sorts<7>("A B E C D C1 C2", "A < B, E < B, D < C1, D < C2");
  EXPECT_FALSE(m.module->isBad());
  ASSERT_EQ(m.module->getConnectedComponents().length(), 3);

  struct Case
  {
    Sort* sort;
    const char* expected;  // index/fastLeqBound/leqSorts
  };
  // The error sort has index 0 and supersorts are numbered before their subsorts. The fast bound
  // is the smallest index from which every sort up to the end of the kind belongs to the set. For
  // C1 the set is {1, 3}: index 2 is missing, so the bound is 3. For A the set is {2} and the last
  // index, 3, is missing, so the bound is 4, one past the end, which no index reaches.
  Case cases[] = {
    {b, "1/1/{1, 2, 3}"},
    {a, "2/4/{2}"},
    {e, "3/3/{3}"},
    {c, "1/1/{1}"},
    {c1, "1/3/{1, 3}"},
    {c2, "2/2/{2, 3}"},
    {d, "3/3/{3}"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(indexString(k.sort), k.expected) << k.sort;

  ConnectedComponent* kind = b->getKind();
  // The user sorts A, B and E plus the error sort.
  EXPECT_EQ(kind->getNrSorts(), 4);
  EXPECT_EQ(kind->getNrMaximalSorts(), 1);
  EXPECT_EQ(indexString(kind->getSort(0)), "0/0/{0, 1, 2, 3}");
  EXPECT_EQ(kind->getSort(0)->getSubsorts().length(), 1);
  ASSERT_EQ(b->getSupersorts().length(), 1);
  EXPECT_EQ(b->getSupersorts()[0], kind->getSort(0));
  // The error sorts follow the user sorts in the module.
  EXPECT_EQ(m.module->getSorts().length(), 10);
  // Seven user sorts and an error sort for each of the three kinds make ten, so the first error
  // sort stands at position 7.
  EXPECT_EQ(m.module->getSorts()[7], kind->getSort(0));

  ConnectedComponent* dKind = d->getKind();
  EXPECT_EQ(dKind->getNrMaximalSorts(), 2);
  // A kind compares indices, not sorts: here D is 3, C1 is 1 and C2 is 2.
  EXPECT_TRUE(dKind->leq(3, 1));
  EXPECT_FALSE(dKind->leq(1, 2));
  EXPECT_TRUE(leq(d, c2));
  EXPECT_FALSE(leq(c1, c2));
}

TEST(Sort, PrintingSortsAndKinds)
{
  BareModule m;
  Sort* d = m.sort("D");
  Sort* c1 = m.sort("C1");
  Sort* c2 = m.sort("C2");
  m.subsort(d, c1);
  m.subsort(d, c2);
  // Printed before the sorts are closed, when D has not yet been put in a kind; the name must come
  // out all the same.
  std::ostringstream before;
  before << d;
  m.closeSorts();
  std::ostringstream out;
  // The error sort prints like its kind, as the maximal sorts in brackets. The cast selects the
  // overload for Sort pointers, which prints a placeholder for null.
  out << d << ' ' << d->getKind()->getSort(0) << ' ' << d->getKind() << ' ' << static_cast<Sort*>(nullptr);
  EXPECT_EQ(before.str(), "D");
  EXPECT_EQ(out.str(), "D [C1,C2] [C1,C2] (sort not calculated)");
}

TEST(Sort, CycleWarningsMarkTheModuleBad)
{
  struct Case
  {
    const char* description;
    bool withMaximalSort;
    const char* expected;
  };
  // In the first case A and B are each below the other, so no sort is maximal and numbering has
  // nowhere to start. In the second D is maximal, but B and E each wait for the other to be
  // numbered first, so the order cannot be completed.
  Case cases[] = {
    {"A < B < A only", false,
     "Warning: the connected component in the sort graph that contains sort A has no maximal sorts due to a cycle.\n"},
    {"A < B, B < E, E < B, A < D", true,
     "Warning: the connected component in the sort graph that contains sort A could not be linearly ordered due to "
     "a cycle.\n"},
  };
  for (const Case& k : cases)
    {
      BareModule m;
      Sort* a = m.sort("A");
      Sort* b = m.sort("B");
      m.subsort(a, b);
      if (k.withMaximalSort)
        {
          Sort* e = m.sort("E");
          Sort* d = m.sort("D");
          m.subsort(b, e);
          m.subsort(e, b);
          m.subsort(a, d);
        }
      else
        m.subsort(b, a);
      std::string err = captureStderr([&] { m.closeSorts(); });
      EXPECT_EQ(err, k.expected) << k.description;
      EXPECT_TRUE(m.module->isBad()) << k.description;
      EXPECT_EQ(m.module->getConnectedComponents().length(), 1) << k.description;
    }
}

TEST(Sort, WarningColours)
{
  bool saved = TermAttribute::colourEnabled;
  TermAttribute::colourEnabled = true;
  BareModule m;
  Sort* a = m.sort("A");
  Sort* b = m.sort("B");
  m.subsort(a, b);
  m.subsort(b, a);
  std::string err = captureStderr([&] { m.closeSorts(); });
  // Restored before the comparison, because the flag is shared by the whole process and other
  // tests expect warnings without colour codes.
  TermAttribute::colourEnabled = saved;
  EXPECT_EQ(err,
            "\033[31mWarning: \033[0mthe connected component in the sort graph that contains sort \033[35mA\033[0m has "
            "no maximal sorts due to a cycle.\n");
}

TEST(Sort, LargeKindsUseExtraWords)
{
  // A chain S0 > S1 > ... > S99: every sort lies below the ones before it.
  BareModule m;
  Vector<Sort*> chain;
  for (int i = 0; i < 100; ++i)
    {
      chain.append(m.sort(("S" + std::to_string(i)).c_str()));
      if (i > 0)
        m.subsort(chain[i], chain[i - 1]);
    }
  // And two incomparable sorts below S70.
  Sort* x = m.sort("X");
  Sort* y = m.sort("Y");
  m.subsort(x, chain[70]);
  m.subsort(y, chain[70]);
  m.closeSorts();
  ConnectedComponent* kind = x->getKind();
  // The 100 chain sorts, X, Y and the error sort.
  ASSERT_EQ(kind->getNrSorts(), 103);
  EXPECT_EQ(chain[0]->getIndexInKind(), 1);
  int ix = x->getIndexInKind();
  int iy = y->getIndexInKind();
  // S0 to S70 take indices 1 to 71, since supersorts are numbered first. X therefore comes after
  // 71, and its membership lies beyond the first 64 bits of a set.
  EXPECT_GT(ix, 64);
  EXPECT_TRUE(leq(x, chain[70]));
  EXPECT_TRUE(leq(x, chain[3]));
  EXPECT_FALSE(leq(x, y));
  EXPECT_FALSE(leq(chain[71], x));
  EXPECT_TRUE(leq(chain[99], chain[70]));
  EXPECT_FALSE(leq(chain[70], chain[99]));
  EXPECT_TRUE(kind->getLeqSorts(0).contains(102));

  NatSet both;
  both.insert(ix);
  both.insert(iy);
  // S70 is directly above both X and Y. Adding S80 leaves the answer unchanged, as S80 also lies
  // below S70; it is not comparable with X or Y, so the three are all maximal in the set.
  EXPECT_EQ(kind->findLeastCommonSupersort(both), chain[70]->getIndexInKind());
  both.insert(chain[80]->getIndexInKind());
  EXPECT_EQ(kind->findLeastCommonSupersort(both), chain[70]->getIndexInKind());
  Vector<Sort*> maximal;
  kind->findMaximalSorts(both, maximal);
  ASSERT_EQ(maximal.length(), 3);
}

TEST(Sort, MaximalSortsAndLeastCommonSupersort)
{
  BareModule m;
  auto [a, b, c] = m.sorts<3>("A B C", "A < B, C < B");
  ConnectedComponent* kind = a->getKind();
  NatSet s;
  s.insert(b->getIndexInKind());
  s.insert(a->getIndexInKind());
  Vector<Sort*> maximal;
  kind->findMaximalSorts(s, maximal);
  ASSERT_EQ(maximal.length(), 1);
  EXPECT_EQ(maximal[0], b);
  // Emptied first, so that the length check for the empty set does not depend on whether the call
  // clears its output.
  maximal.contractTo(0);
  kind->findMaximalSorts(NatSet(), maximal);
  EXPECT_EQ(maximal.length(), 0);

  NatSet ac;
  ac.insert(a->getIndexInKind());
  ac.insert(c->getIndexInKind());
  EXPECT_EQ(kind->findLeastCommonSupersort(ac), b->getIndexInKind());
  NatSet withError(ac);
  // The error sort lies above the whole kind, so once index 0 is in the set no user sort can be a
  // common supersort.
  withError.insert(0);
  EXPECT_EQ(kind->findLeastCommonSupersort(withError), 0);
}

TEST(Sort, KindTooLargeForSortIndicesIsRefused)
{
  BareModule m;
  Sort* top = m.sort("Top");
  // These sorts, Top and the error sort exceed the limit by two: 32768 + 2 = 32770, the number in
  // the warning.
  for (int i = 0; i < ConnectedComponent::MAX_NR_SORTS; ++i)
    m.subsort(m.sort(("S" + std::to_string(i)).c_str()), top);
  Sort* other = m.sort("Other");
  std::string err = captureStderr([&] { m.closeSorts(); });
  EXPECT_EQ(err,
            "Warning: the connected component in the sort graph that contains sort Top has 32770 sorts, more than "
            "the 32768 that a kind can hold.\n");
  EXPECT_TRUE(m.module->isBad());
  // Other kinds are still built.
  EXPECT_EQ(other->getKind()->getNrSorts(), 2);
}
