// SMT numbers in terms and dags: hash, order, clones and in-place
// overwriting, which must free the rational the old node owned.
#include <cstdint>

#include <gtest/gtest.h>

#include "core/DagNode.hh"
#include "foundation/Token.hh"
#include "smt/SMT.hh"

namespace
{
class SMT_NumberTest : public ::testing::Test
{
protected:
  SMT_NumberTest() : symbol(Token::encode("<Numbers>")) {}

  // Recomputes the hash independently of the class: s is the symbol's hash, n the size of the
  // numerator reduced to 32 bits and d the denominator. The arithmetic is unsigned, so overflow
  // wraps. For -7/2 the last part is 7 * 2 = 14, the sign being dropped.
  static std::uint32_t
  expectedHash(std::uint32_t s, std::uint32_t n, std::uint32_t d)
  {
    return (s * s) ^ (s >> 16) ^ (n * d);
  }

  SMT_NumberSymbol symbol;
};
}  // namespace

TEST_F(SMT_NumberTest, HashAndOrder)
{
  std::uint32_t s = symbol.getHashValue();
  // The numerator does not fit 32 bits, so its residue modulo 2147483647 (2^31 - 1) goes into the
  // hash: 2^40 leaves 512, and with the 5 that makes 517.
  mpq_class big(mpz_class("1099511627781"), 3);  // (2^40 + 5) / 3
  struct Case
  {
    mpq_class value;
    std::uint32_t n;
    std::uint32_t d;
  };
  const Case cases[] = {
    {mpq_class(3), 3, 1},
    {mpq_class(-3), 3, 1},
    {mpq_class(-7, 2), 7, 2},
    {mpq_class(0), 0, 1},
    {big, static_cast<std::uint32_t>(1099511627781 % 2147483647), 3},
  };
  for (const Case& c : cases)
    {
      SMT_NumberDagNode* d = new SMT_NumberDagNode(&symbol, c.value);
      SMT_NumberTerm t(&symbol, c.value);
      bool changed;
      t.normalize(false, changed);
      EXPECT_FALSE(changed);
      EXPECT_EQ(d->hashValue(), expectedHash(s, c.n, c.d)) << c.value;
      EXPECT_EQ(t.getHashValue(), expectedHash(s, c.n, c.d)) << c.value;
      EXPECT_EQ(t.compareArgumentsToDag(d), 0);
    }
  // 3 and -3 hash alike but are different numbers, the smaller first.
  SMT_NumberDagNode* minus = new SMT_NumberDagNode(&symbol, mpq_class(-3));
  SMT_NumberDagNode* plus = new SMT_NumberDagNode(&symbol, mpq_class(3));
  EXPECT_EQ(minus->hashValue(), plus->hashValue());
  EXPECT_EQ(minus->compareArguments(plus), -1);
  EXPECT_EQ(plus->compareArguments(minus), 1);
  EXPECT_FALSE(minus->equal(plus));
  // Equal numerators show that the order goes by value: 1/2 is greater than 1/3 though its
  // denominator is smaller.
  SMT_NumberTerm half(&symbol, mpq_class(1, 2));
  SMT_NumberTerm third(&symbol, mpq_class(1, 3));
  EXPECT_EQ(half.compareArguments(&third), 1);
  EXPECT_EQ(third.compareArguments(&half), -1);
}

TEST_F(SMT_NumberTest, ClonesAndOverwriting)
{
  SMT_NumberDagNode* d = new SMT_NumberDagNode(&symbol, mpq_class(5, 7));
  EXPECT_TRUE(d->needsDestruction());
  // Sort index and flags are set by hand, since nothing is reduced here, to see that the clone
  // carries them over.
  d->setSortIndex(1);
  d->setFlags(DagNode::REDUCED | DagNode::GROUND | DagNode::UNREWRITABLE);
  DagNode* clone = d->makeClone();
  EXPECT_NE(clone, d);
  EXPECT_TRUE(clone->equal(d));
  EXPECT_EQ(clone->getSortIndex(), 1);
  EXPECT_TRUE(clone->isReduced() && clone->isGround() && clone->isUnrewritable());
  EXPECT_TRUE(clone->needsDestruction());

  // Over another number (whose rational is freed) and over the node itself.
  DagNode* target = new SMT_NumberDagNode(&symbol, mpq_class(-1));
  d->overwriteWithClone(target);
  EXPECT_TRUE(target->equal(d));
  EXPECT_TRUE(target->isReduced());
  EXPECT_TRUE(target->needsDestruction());
  // Freeing the old rational before copying would lose 5/7 here, where source and target are one
  // node.
  d->overwriteWithClone(d);
  EXPECT_EQ(static_cast<SMT_NumberDagNode*>(d)->getValue(), mpq_class(5, 7));

  SMT_NumberTerm t(&symbol, mpq_class(9));
  // Building from a term brings no reduced state along, so the flag that target got from d must be
  // gone afterwards.
  t.overwriteWithDagNode(target);
  EXPECT_EQ(static_cast<SMT_NumberDagNode*>(target)->getValue(), 9);
  EXPECT_FALSE(target->isReduced());
  Term* back = symbol.dagToTerm(target);
  EXPECT_EQ(back->compareArguments(&t), 0);
  Term* copy = t.deepCopy();
  EXPECT_EQ(copy->compareArguments(&t), 0);
  // The two terms made on request are destroyed by hand; t lives on the stack and goes with the
  // scope.
  back->deepSelfDestruct();
  copy->deepSelfDestruct();
}
