// Library lifetime across sessions, error routing, printing and cubes.
#include <optional>
#include <sstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "foundation/Bdd.hh"
#include "foundation/BddSession.hh"
#include "foundation/Diagnostics.hh"
#include "foundation/Vector.hh"

namespace
{
std::string
printed(const Bdd& diagram)
{
  std::ostringstream s;
  s << diagram;
  return s.str();
}

Bdd
var(int v)
{
  return bdd_ithvar(v);
}

struct HandlerGuard
{
  InternalErrorHandler saved = internalErrorHandlerSlot;
  ~HandlerGuard() { internalErrorHandlerSlot = saved; }
};

int lastErrorCode = 0;
int nrErrors = 0;

void
recordError(int code)
{
  lastErrorCode = code;
  ++nrErrors;
}
}

TEST(BddSession, LibraryRunsFromFirstSessionToLast)
{
  ASSERT_FALSE(bdd_isrunning());
  // One after the other: started and stopped twice, fresh each time.
  {
    BddSession first;
    EXPECT_TRUE(bdd_isrunning());
    EXPECT_EQ(BddSession::getNrVariables(), 10);
    BddSession::ensureNrVariables(14);
  }
  EXPECT_FALSE(bdd_isrunning());
  {
    BddSession second;
    EXPECT_EQ(BddSession::getNrVariables(), 10);
  }
  EXPECT_FALSE(bdd_isrunning());

  // Overlapping: started once, so diagrams and the variable count made
  // under the first survive the second's start and the first's end.
  std::optional<BddSession> a, b;
  a.emplace();
  BddSession::ensureNrVariables(20);
  {
    Bdd x = var(0) & var(15);
    b.emplace();
    EXPECT_EQ(BddSession::getNrVariables(), 20);
    a.reset();
    EXPECT_TRUE(bdd_isrunning());
    EXPECT_EQ(printed(x), "x0.(x15)");
    std::optional<BddSession> copy(*b);
    b.reset();
    EXPECT_TRUE(bdd_isrunning());
  }
  EXPECT_FALSE(bdd_isrunning());
}

TEST(BddSession, VariablesGrowOnlyAndSharedPairFollows)
{
  HandlerGuard guard;
  internalErrorHandlerSlot = recordError;
  nrErrors = 0;
  BddSession session;
  bddPair* pair = BddSession::getVariablePair();
  EXPECT_EQ(BddSession::getVariablePair(), pair);
  BddSession::ensureNrVariables(5);
  EXPECT_EQ(BddSession::getNrVariables(), 10);
  BddSession::ensureNrVariables(30);
  EXPECT_EQ(BddSession::getNrVariables(), 30);

  // The pair in use after growth covers the new variables: rename x25 to
  // x26, and substitute x1 & x2 for x0 in x0 | x3.
  pair = BddSession::getVariablePair();
  bdd_setpair(pair, 25, 26);
  EXPECT_EQ(printed(bdd_replace(var(25), pair)), "x26");
  bdd_setpair(pair, 25, 25);
  bdd_setbddpair(pair, 0, var(1) & var(2));
  Bdd composed = bdd_veccompose(var(0) | var(3), pair);
  EXPECT_EQ(composed, (var(1) & var(2)) | var(3));
  bdd_setbddpair(pair, 0, bddfalse);
  EXPECT_EQ(nrErrors, 0);
}

TEST(BddSession, LibraryErrorsGoToTheInstalledHandler)
{
  HandlerGuard guard;
  BddSession session;

  // Without a handler the library carries on with its own error result.
  internalErrorHandlerSlot = nullptr;
  EXPECT_TRUE(Bdd(bdd_ithvar(1000)).isFalse());
  EXPECT_EQ(printed(var(1)), "x1");

  internalErrorHandlerSlot = recordError;
  nrErrors = 0;
  Bdd unknown = bdd_ithvar(1000);
  EXPECT_GE(nrErrors, 1);
  EXPECT_EQ(lastErrorCode, BDD_VAR);
}

TEST(BddSessionDeathTest, InternalErrorHandlerEndsTheProcess)
{
  HandlerGuard guard;
  EXPECT_EXIT(
    {
      BddSession session;
      internalErrorHandlerSlot = [](int) { _exit(1); };
      Bdd unknown = bdd_ithvar(1000);
      _exit(0);
    },
    testing::ExitedWithCode(1), "");
}

class BddFixture : public testing::Test
{
protected:
  BddSession session;
};

TEST_F(BddFixture, PrintsDecisionStructure)
{
  Bdd x0 = var(0);
  Bdd x1 = var(1);
  Bdd nx0 = !x0;
  Bdd nx1 = !x1;
  const struct
  {
    Bdd diagram;
    const char* text;
  } cases[] = {
    {Bdd(), "false"},
    {bddtrue, "true"},
    {x0, "x0"},
    {!x0, "~x0"},
    {x0 & !x1, "x0.(~x1)"},
    {x0 | x1, "~x0.(x1) + x0"},
    {nx0 | x1, "~x0 + x0.(x1)"},
    {Bdd(x0 ^ x1), "~x0.(x1) + x0.(~x1)"},
    {(x0 & var(2)) | (nx0 & nx1), "~x0.(~x1) + x0.(x2)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(printed(c.diagram), c.text);
}

TEST_F(BddFixture, SatisfyingCubeImpliesDiagram)
{
  Bdd x0 = var(0);
  Bdd x1 = var(1);
  Bdd x2 = var(2);
  Bdd nx0 = !x0;
  const struct
  {
    Bdd diagram;
    Bdd cube;
  } cases[] = {
    {Bdd(), Bdd()},
    {bddtrue, bddtrue},
    {x0 | x1, x0},
    {!x0, !x0},
    {x0 & !x1, x0 & !x1},
    {nx0 & x1, nx0 & x1},
    // The high branch's cube x1 alone forces the low branch: x0 is dropped.
    {nx0 | x1, x1},
    {(x0 & x1) | x2, x0 & x1},
    {Bdd(x0 ^ x1) & x2, x0 & !x1 & x2},
  };
  for (const auto& c : cases)
    {
      Bdd cube = satisfyingCube(c.diagram);
      EXPECT_EQ(cube, c.cube) << printed(c.diagram) << " gave " << printed(cube);
      EXPECT_TRUE(Bdd(cube & !c.diagram).isFalse()) << printed(c.diagram);
    }
}

TEST_F(BddFixture, CopiesKeepDiagramsAlive)
{
  // Diagrams held only by Bdd values survive the library's collections.
  Vector<Bdd> kept;
  for (int i = 0; i < 9; ++i)
    kept.append(var(i) & !var(i + 1));
  kept.expandTo(12);
  EXPECT_TRUE(kept[11].isFalse());
  for (int round = 0; round < 300; ++round)
    {
      Bdd junk = bddtrue;
      for (int i = 0; i < 10; ++i)
        junk = Bdd(junk ^ var((i * 7 + round) % 10)) | var(i);
    }
  Vector<Bdd> copy(kept);
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(printed(copy[i]), "x" + std::to_string(i) + ".(~x" + std::to_string(i + 1) + ")");
}
