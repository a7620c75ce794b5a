// Sort paths of iterated operators: the sort of s^n(t) for any n from a
// prefix and a cycle, and the constructor status of towers.
#include <gtest/gtest.h>

#include "core/sorts/ConnectedComponent.hh"
#include "core/sorts/SortBdds.hh"
#include "core/variable/VariableTerm.hh"
#include "support/TheorySupport.hh"

namespace
{
// Comparing sorts as text makes a failed expectation print sort names rather than pointers.
std::string
sortName(Sort* sort)
{
  std::ostringstream s;
  s << sort;
  return s.str();
}

// The sort of s^n(t) for t of sort `argument`, by name.
std::string
iterated(S_Symbol* s, Sort* argument, const char* n)
{
  // The count is decimal text because some rows exceed 64 bits. Sort indices are local to a kind,
  // so the result has to be looked up in the argument's own kind.
  int index = s->iteratedSortIndex(argument->getIndexInKind(), mpz_class(n));
  return sortName(argument->getKind()->getSort(index));
}

struct Row
{
  const char* count;
  const char* sort;
};

void
expectSorts(S_Symbol* s, Sort* argument, std::initializer_list<Row> rows)
{
  for (const Row& r : rows)
    EXPECT_EQ(iterated(s, argument, r.count), r.sort) << "s^" << r.count << " over " << sortName(argument);
}
}  // namespace

TEST(SortPaths, OneSortMapsToItself)
{
  TestModule m;
  Sort* nat = m.sort("Nat");
  m.op("0", {}, nat);
  S_Symbol* s = iterOp(m, "s", nat, nat);
  m.close();
  const S_Symbol::SortPath& p = s->getSortPath(nat->getIndexInKind());
  ASSERT_EQ(p.sorts.length(), 1);
  EXPECT_EQ(p.sorts[0], nat->getIndexInKind());
  EXPECT_EQ(p.cycleStart, 0);
  // A cycle of length one leaves remainder 0 for each count, so 10^30 selects the same entry as 1.
  expectSorts(s, nat, {{"1", "Nat"}, {"7", "Nat"}, {"1000000000000000000000000000000", "Nat"}});
}

TEST(SortPaths, EvenAndOddAlternateForEver)
{
  TestModule m;
  Sort* nat = m.sort("Nat");
  Sort* even = m.sort("Even");
  Sort* odd = m.sort("Odd");
  m.subsort(even, nat);
  m.subsort(odd, nat);
  m.op("0", {}, even);
  S_Symbol* s = iterOp(m, "s", even, odd);
  addDeclaration(s, {odd}, even);
  addDeclaration(s, {nat}, nat);
  m.close();
  const S_Symbol::SortPath& p = s->getSortPath(even->getIndexInKind());
  // Entry i is the sort after i + 1 applications, so the path from Even reads Odd, Even. The
  // starting sort is listed only because the cycle comes back to it.
  ASSERT_EQ(p.sorts.length(), 2);
  EXPECT_EQ(p.cycleStart, 0);
  // With cycleStart 0, count n selects entry (n - 1) mod 2: 2 gives entry 1, Even, and 10^21 + 1
  // gives entry 0, Odd. The last row is 2^64 + 1, which is odd too.
  expectSorts(s, even,
              {{"1", "Odd"},
               {"2", "Even"},
               {"1000000000000000000000", "Even"},
               {"1000000000000000000001", "Odd"},
               {"18446744073709551617", "Odd"}});
  // An argument known only to be a Nat fits just the nat declaration, so the parity of the count
  // no longer matters.
  expectSorts(s, nat, {{"1", "Nat"}, {"1000000000000000000001", "Nat"}});
}

TEST(SortPaths, PrefixThenCycle)
{
  TestModule m;
  Sort* top = m.sort("Top");
  Sort* a = m.sort("A");
  Sort* b = m.sort("B");
  Sort* c = m.sort("C");
  Sort* d = m.sort("D");
  // The common supersort puts the four sorts in one kind, and the declaration on Top below then
  // covers arguments that fit no narrower one.
  for (Sort* x : {a, b, c, d})
    m.subsort(x, top);
  m.op("z", {}, a);
  S_Symbol* s = iterOp(m, "s", a, b);
  addDeclaration(s, {b}, c);
  addDeclaration(s, {c}, d);
  addDeclaration(s, {d}, c);
  addDeclaration(s, {top}, top);
  m.close();
  // The path from A is B, C, D. The next application gives C again, so the cycle starts at entry 1
  // and B is never revisited.
  const S_Symbol::SortPath& p = s->getSortPath(a->getIndexInKind());
  EXPECT_EQ(p.sorts.length(), 3);
  EXPECT_EQ(p.cycleStart, 1);
  // Beyond the prefix, count n selects entry 1 + (n - 2) mod 2. For 4 that is entry 1, C; for 5 it
  // is entry 2, D. Hence even counts from 2 give C and odd counts from 3 give D.
  expectSorts(s, a,
              {{"1", "B"},
               {"2", "C"},
               {"3", "D"},
               {"4", "C"},
               {"5", "D"},
               {"1000000000000000000000", "C"},
               {"1000000000000000000001", "D"}});
  // From the prefix's second sort the path is the cycle itself.
  expectSorts(s, b, {{"1", "C"}, {"2", "D"}, {"3", "C"}});
}

TEST(SortPaths, ZeroStartsAPathOfOneSort)
{
  TestModule m;
  Sort* nat = m.sort("Nat");
  Sort* zero = m.sort("Zero");
  Sort* nz = m.sort("NzNat");
  m.subsort(zero, nat);
  m.subsort(nz, nat);
  m.op("0", {}, zero);
  S_Symbol* s = iterOp(m, "s", zero, nz);
  addDeclaration(s, {nz}, nz);
  addDeclaration(s, {nat}, nz);
  m.close();
  const S_Symbol::SortPath& p = s->getSortPath(zero->getIndexInKind());
  // Zero itself is not on the path, which starts after the first application: s takes Zero to
  // NzNat, and NzNat to itself.
  ASSERT_EQ(p.sorts.length(), 1);
  EXPECT_EQ(p.cycleStart, 0);
  expectSorts(s, zero, {{"1", "NzNat"}, {"123456789012345678901234567890", "NzNat"}});
  // The error sort maps to itself.
  const S_Symbol::SortPath& e = s->getSortPath(Sort::ERROR_SORT);
  ASSERT_EQ(e.sorts.length(), 1);
  EXPECT_EQ(e.sorts[0], Sort::ERROR_SORT);
}

// A tower is a constructor term as far as its applications are.
TEST(SortPaths, ConstructorLimits)
{
  TestModule m;
  Sort* top = m.sort("Top");
  Sort* a = m.sort("A");
  Sort* b = m.sort("B");
  m.subsort(a, top);
  m.subsort(b, top);
  FreeSymbol* z = m.op("z", {}, a);
  // The last argument is the constructor flag of the first declaration, A to B. Later declarations
  // carry their own flag, so a single operator can be a constructor on some argument sorts only.
  S_Symbol* mixed = iterOp(m, "mixed", a, b, true);
  addDeclaration(mixed, {b}, b, false);
  addDeclaration(mixed, {top}, top, false);
  S_Symbol* none = iterOp(m, "none", a, b, false);
  addDeclaration(none, {b}, b, false);
  addDeclaration(none, {top}, top, false);
  S_Symbol* all = iterOp(m, "all", a, b, true);
  addDeclaration(all, {b}, b, true);
  addDeclaration(all, {top}, top, true);
  m.close();
  int fromA = a->getIndexInKind();
  // The limit is the largest count that still gives a constructor term: 1 here, because the second
  // application takes a B and uses a non-constructor declaration. 0 means no count does, and -1
  // means there is no limit.
  EXPECT_EQ(mixed->getSortPath(fromA).constructorLimit, 1);
  EXPECT_EQ(none->getSortPath(fromA).constructorLimit, 0);
  EXPECT_EQ(all->getSortPath(fromA).constructorLimit, -1);
  struct Case
  {
    S_Symbol* symbol;
    const char* count;
    bool constructor;
  };
  const Case cases[] = {
    {mixed, "1", true},
    {mixed, "2", false},
    {mixed, "100000000000000000000000", false},
    {none, "1", false},
    {all, "100000000000000000000000", true},
  };
  for (const Case& c : cases)
    {
      // The constructor status depends on the sort of the term under the tower, so the dag is
      // built with its sorts computed.
      DagNode* d = m.makeSortedDag(tower(c.symbol, mpz_class(c.count), m.app(z)));
      EXPECT_EQ(c.symbol->isConstructor(d), c.constructor) << text(d);
    }
}

// The generalised sort of s^n(X): under each sort of X, the bits of the
// tower's sort.
TEST(SortPaths, GeneralisedSortFollowsThePaths)
{
  TestModule m;
  Sort* nat = m.sort("Nat");
  Sort* even = m.sort("Even");
  Sort* odd = m.sort("Odd");
  m.subsort(even, nat);
  m.subsort(odd, nat);
  m.op("0", {}, even);
  S_Symbol* s = iterOp(m, "s", even, odd);
  addDeclaration(s, {odd}, even);
  addDeclaration(s, {nat}, nat);
  m.close();
  SortBdds bdds(m.module());
  int nrBits = bdds.getNrBits(nat->getKind()->getIndexWithinModule());
  int nrSorts = nat->getKind()->getNrSorts();
  Vector<int> realToBdd(1);
  // The sort bits of the variable with index 0 start at BDD variable 0. This must agree with
  // setIndex(0) and with the first argument of makeIndexBdd below.
  realToBdd[0] = 0;
  for (const char* n : {"1", "2", "1000000000000000000001"})
    {
      VariableTerm* x = static_cast<VariableTerm*>(m.var("X", nat));
      x->setIndex(0);
      DagNode* d = m.makeDag(tower(s, mpz_class(n), x));
      Vector<Bdd> computed;
      // The append variant adds to what the vector holds, so it has to start empty for the length
      // check to mean anything.
      Vector<Bdd> appended;
      s->computeGeneralizedSort(bdds, realToBdd, d, computed);
      s->appendGeneralizedSort(bdds, realToBdd, d, appended);
      ASSERT_EQ(computed.length(), nrBits);
      ASSERT_EQ(appended.length(), nrBits);
      for (int i = 0; i < nrSorts; ++i)
        {
          // This BDD holds exactly when the bits of X's sort spell i, which fixes the argument's
          // sort for the tests below.
          Bdd argumentIs = bdds.makeIndexBdd(0, nrBits, i);
          int sort = 0;
          for (int k = 0; k < nrBits; ++k)
            {
              // With X's sort fixed, each result bit is a constant, so a conjunction that is not
              // false means that the bit is 1.
              bool set = !(computed[k] & argumentIs).isFalse();
              EXPECT_EQ(set, !(appended[k] & argumentIs).isFalse());
              // Bit 0 is the least significant: bits 0 and 2 set give sort index 5.
              sort |= set << k;
            }
          EXPECT_EQ(sort, s->iteratedSortIndex(i, mpz_class(n))) << "s^" << n << " over sort " << i;
        }
    }
}
