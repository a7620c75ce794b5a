// PointerSet: dense indices, table growth, renumbering on removal, and
// structural equality in subclasses.
#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/PointerSet.hh"

namespace
{
// Members are ints compared by value, with a hash that collides a lot so that
// probe sequences get long; isEqual checks that it only ever sees pairs whose
// hash values agree.
class ValueSet : public PointerSet
{
public:
  explicit ValueSet(unsigned int buckets = 1u << 30) : buckets(buckets) {}

  unsigned int hash(void* pointer) const override { return *static_cast<int*>(pointer) % buckets; }
  int insert(int* p) { return PointerSet::insert(p, hash(p)); }
  int indexOf(int* p) const { return PointerSet::indexOf(p, hash(p)); }
  void subtract(int* p) { PointerSet::subtract(p, hash(p)); }

  mutable int equalityTests = 0;
  mutable bool sawDifferentHashes = false;

protected:
  bool
  isEqual(void* stored, void* pointer) const override
  {
    ++equalityTests;
    if (hash(stored) != hash(pointer))
      sawDifferentHashes = true;
    return *static_cast<int*>(stored) == *static_cast<int*>(pointer);
  }

private:
  unsigned int buckets;
};

std::vector<int*>
members(const PointerSet& s)
{
  std::vector<int*> result;
  for (int i = 0; i < s.size(); ++i)
    result.push_back(static_cast<int*>(s.member(i)));
  return result;
}
}

TEST(PointerSet, IndicesAndGrowth)
{
  int objects[6];
  PointerSet s;
  EXPECT_EQ(s.indexOf(&objects[0], s.hash(&objects[0])), -1);  // no table yet
  EXPECT_EQ(s.slotCount(), 0);

  const int slotsAfter[] = {8, 8, 8, 8, 16, 16};  // 2 x members must not pass the slots
  for (int i = 0; i < 6; ++i)
    {
      EXPECT_EQ(s.insert(&objects[i], s.hash(&objects[i])), i);
      EXPECT_EQ(s.slotCount(), slotsAfter[i]) << "after insertion " << i + 1;
    }
  EXPECT_EQ(s.insert(&objects[2], s.hash(&objects[2])), 2);
  EXPECT_EQ(s.size(), 6);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(s.indexOf(&objects[i], s.hash(&objects[i])), i);
  int outsider;
  EXPECT_EQ(s.indexOf(&outsider, s.hash(&outsider)), -1);

  // Emptied by removals, the set keeps its table and doubles it at the next
  // insertion.
  for (int i = 0; i < 6; ++i)
    s.subtract(&objects[i], s.hash(&objects[i]));
  EXPECT_EQ(s.size(), 0);
  EXPECT_EQ(s.indexOf(&objects[0], s.hash(&objects[0])), -1);
  EXPECT_EQ(s.insert(&objects[5], s.hash(&objects[5])), 0);
  EXPECT_EQ(s.slotCount(), 32);
}

TEST(PointerSet, RemovalRenumbers)
{
  int a = 1, b = 2, c = 3, d = 4;
  auto three = [&]() {
    auto s = std::make_unique<ValueSet>();
    s->insert(&a);
    s->insert(&b);
    s->insert(&c);
    return s;
  };

  auto s = three();
  s->subtract(&d);  // absent: nothing changes
  s->subtract(&a);  // the last member takes the hole
  EXPECT_EQ(members(*s), (std::vector<int*>{&c, &b}));
  EXPECT_EQ(s->indexOf(&c), 0);
  EXPECT_EQ(s->indexOf(&a), -1);

  auto t = three();
  ValueSet first;
  first.insert(&a);
  t->subtractAll(first);  // the others keep their order
  EXPECT_EQ(members(*t), (std::vector<int*>{&b, &c}));
  EXPECT_EQ(t->indexOf(&b), 0);
  EXPECT_EQ(t->indexOf(&c), 1);

  auto u = three();
  ValueSet outer;
  outer.insert(&d);
  outer.insert(&c);
  outer.insert(&a);
  u->intersect(outer);
  EXPECT_EQ(members(*u), (std::vector<int*>{&a, &c}));
  EXPECT_EQ(u->indexOf(&c), 1);

  // Intersecting with an empty set drops the table as well.
  u->intersect(ValueSet());
  EXPECT_EQ(u->size(), 0);
  EXPECT_EQ(u->slotCount(), 0);
  EXPECT_EQ(u->indexOf(&a), -1);
  EXPECT_EQ(u->insert(&b), 0);
  EXPECT_EQ(u->slotCount(), 8);

  // A union appends other's new members from its last index down.
  ValueSet v;
  v.insert(&b);
  v.insertAll(*three());
  EXPECT_EQ(members(v), (std::vector<int*>{&b, &c, &a}));
}

TEST(PointerSet, EqualityIsTheSubclasses)
{
  int x1 = 7, x2 = 7, y = 8;
  ValueSet s(4);
  EXPECT_EQ(s.insert(&x1), 0);
  EXPECT_EQ(s.insert(&x2), 0);  // another object with an equal value
  EXPECT_EQ(s.member(0), &x1);
  EXPECT_EQ(s.insert(&y), 1);
  EXPECT_EQ(s.indexOf(&x2), 0);
  s.subtract(&x2);
  EXPECT_EQ(s.indexOf(&x1), -1);
  EXPECT_EQ(s.indexOf(&y), 0);

  // Stored hash values that differ are never handed to isEqual.
  std::vector<int> values(40);
  ValueSet t(16);
  for (int i = 0; i < 40; ++i)
    {
      values[i] = i * 16 + i % 3;  // only three distinct hash values
      t.insert(&values[i]);
    }
  for (int i = 0; i < 40; ++i)
    EXPECT_EQ(t.indexOf(&values[i]), i);
  EXPECT_GT(t.equalityTests, 0);
  EXPECT_FALSE(t.sawDifferentHashes);
}

// Random sets combined by every whole-set operation and compared with an
// ordered set, under a hash with many collisions. After each operation every
// member must be found at its own index.
TEST(PointerSet, AgreesWithOrderedSet)
{
  std::vector<int> pool(64);
  for (int i = 0; i < 64; ++i)
    pool[i] = i;
  std::mt19937 random(2024);
  auto randomSet = [&](ValueSet& s, std::set<int*>& model) {
    int n = random() % 20;
    for (int i = 0; i < n; ++i)
      {
        int* p = &pool[random() % 40];
        s.insert(p);
        model.insert(p);
      }
  };
  auto check = [](const ValueSet& s, const std::set<int*>& model) {
    std::vector<int*> m = members(s);
    ASSERT_EQ(std::set<int*>(m.begin(), m.end()), model);
    ASSERT_EQ(m.size(), model.size());
    for (int i = 0; i < s.size(); ++i)
      ASSERT_EQ(s.indexOf(m[i]), i);
    ASSERT_LE(2 * s.size(), s.slotCount());
  };

  for (int round = 0; round < 500; ++round)
    {
      ValueSet a(5), b(5);
      std::set<int*> ma, mb;
      randomSet(a, ma);
      randomSet(b, mb);

      ASSERT_EQ(a.containsAll(b), std::includes(ma.begin(), ma.end(), mb.begin(), mb.end()));
      bool disjoint = std::none_of(mb.begin(), mb.end(), [&](int* p) { return ma.count(p) == 1; });
      ASSERT_EQ(a.disjoint(b), disjoint);

      std::set<int*> mu = ma, md, mi;
      mu.insert(mb.begin(), mb.end());
      for (int* p : ma)
        (mb.count(p) ? mi : md).insert(p);

      ValueSet u(a), d(a), i(a);
      u.insertAll(b);
      check(u, mu);
      d.subtractAll(b);
      check(d, md);
      i.intersect(b);
      check(i, mi);

      for (int* p : mb)
        {
          a.subtract(p);
          ma.erase(p);
        }
      check(a, ma);
      ASSERT_FALSE(a.sawDifferentHashes || u.sawDifferentHashes);
    }
}
