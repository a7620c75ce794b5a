// Lists written out in the input reach the engine as chains of binary
// terms nested as deeply as the list is long: normalising, marking eager
// contexts, converting, reducing and deleting such terms must not need a
// machine stack that deep.
#include <gtest/gtest.h>

#include "ListModule.hh"

namespace
{
constexpr int DEPTH = 100000;

Term*
rightChain(ListModule& m)
{
  Term* t = m.c(1);
  for (int i = 0; i < DEPTH; ++i)
    t = m.list({m.c(i % 3), t});
  return t;
}

Term*
leftChain(ListModule& m)
{
  Term* t = m.c(1);
  for (int i = 0; i < DEPTH; ++i)
    t = m.list({t, m.nil()});
  return t;
}

TEST(DeepListTest, ChainsOfBinaryTermsNormaliseFlat)
{
  ListModule m(ListModule::BOTH_IDS);
  bool changed;
  Term* flat = rightChain(m)->normalize(true, changed);
  EXPECT_TRUE(changed);
  ASSERT_EQ(flat->symbol(), m.cat());
  EXPECT_EQ(static_cast<AU_Term*>(flat)->nrArgs(), DEPTH + 1);
  flat->deepSelfDestruct();
  // Identities dropped at every level leave the one element.
  Term* collapsed = leftChain(m)->normalize(false, changed);
  EXPECT_EQ(collapsed->symbol()->getArity(), 0);
  collapsed->deepSelfDestruct();
}

TEST(DeepListTest, UnflattenedChainsReduceToOneList)
{
  ListModule m(ListModule::BOTH_IDS);
  Term* t = rightChain(m);
  bool changed;
  t = t->normalize(false, changed);
  NatSet none;
  t->markEager();
  t->markEagerArguments(0, none, none);
  DagNode* d = m.reduced(t);
  ASSERT_EQ(d->symbol(), m.cat());
  ASSERT_TRUE(static_cast<AU_BaseDagNode*>(d)->isDeque());
  EXPECT_EQ(static_cast<AU_DequeDagNode*>(d)->nrArgs(), DEPTH + 1);
}
}  // namespace
