// The variant folder and the unifier filter: subsumption by matching,
// eviction of subsumed entries (with their descendants, never their
// ancestors), the order and numbering of what is handed out, and the
// layer boundaries.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/MiniTheory.hh"
#include "core/RewritingContext.hh"
#include "core/Substitution.hh"
#include "foundation/Diagnostics.hh"
#include "search/UnifierFilter.hh"
#include "search/VariantFolder.hh"

namespace
{
// Constants a and b and f(S, S) over one sort S; variables of S.
class VariantFolderTest : public testing::Test
{
protected:
  VariantFolderTest()
  {
    s = m.sort("S");
    m.closeSortSet();
    a = m.op("a", {}, s);
    b = m.op("b", {}, s);
    f = m.op("f", {s, s}, s);
    m.closeSignatureAndFixUps();
    m.closeTheory();
  }

  // A dag with its sorts, for matching against.
  DagNode* dag(Term* t)
  {
    DagNode* d = m.dag(t);
    RewritingContext context(d);
    context.reduce();
    return context.root();
  }
  DagNode* x(const char* name) { return dag(m.var(name, s)); }
  DagNode* constant(Symbol* c) { return dag(m.term(c)); }
  DagNode* fOf(Term* l, Term* r) { return dag(m.term(f, {l, r})); }
  Vector<DagNode*> vec(std::initializer_list<DagNode*> dags)
  {
    Vector<DagNode*> v;
    for (DagNode* d : dags)
      v.append(d);
    return v;
  }

  // The numbers and parents handed out from now on, as "n/p" texts, with
  // "|" where a layer ends.
  static std::vector<std::string> handOut(VariantFolder& folder)
  {
    std::vector<std::string> result;
    int freeVariables;
    int number;
    int parent;
    bool more;
    while (folder.findNextVariant(freeVariables, &number, &parent, &more) != nullptr)
      result.push_back(std::to_string(number) + "/" + std::to_string(parent) + (more ? "" : "|"));
    return result;
  }

  MiniModule m;
  Sort* s;
  Symbol* a;
  Symbol* b;
  Symbol* f;
};

TEST_F(VariantFolderTest, SubsumedNewcomersAreDroppedAndRenamingsAreEqual)
{
  VariantFolder folder;
  // (X, f(X, Y)) subsumes (a, f(a, b)) and its own renaming, not (a, f(b, a)).
  EXPECT_TRUE(folder.addVariant(vec({x("X"), fOf(m.var("X", s), m.var("Y", s))}), 0, -1));
  EXPECT_FALSE(folder.addVariant(vec({x("U"), fOf(m.var("U", s), m.var("V", s))}), 1, 0));
  EXPECT_FALSE(folder.addVariant(vec({constant(a), fOf(m.term(a), m.term(b))}), 2, 0));
  EXPECT_TRUE(folder.addVariant(vec({constant(a), fOf(m.term(b), m.term(a))}), 3, 0));
  // A vector of another length (a variant unifier) is never compared.
  EXPECT_TRUE(folder.addVariant(vec({constant(a)}), 4, 0));
  EXPECT_EQ(handOut(folder), (std::vector<std::string>{"0/-1|", "3/0", "4/0|"}));
}

TEST_F(VariantFolderTest, AMoreGeneralNewcomerEvictsOthersAndTheirDescendantsButNotItsAncestors)
{
  VariantFolder folder;
  EXPECT_TRUE(folder.addVariant(vec({constant(a), fOf(m.term(a), m.term(a))}), 0, -1));
  EXPECT_TRUE(folder.addVariant(vec({constant(b), fOf(m.term(b), m.term(a))}), 1, 0));
  EXPECT_TRUE(folder.addVariant(vec({constant(b), constant(b)}), 2, 1));
  EXPECT_TRUE(folder.addVariant(vec({constant(a), fOf(m.term(b), m.term(b))}), 3, 0));
  // A child of 3 that subsumes 0, 1 and 3: its ancestors 3 and 0 stay, 1
  // goes, and 2 goes with its parent 1.
  EXPECT_TRUE(folder.addVariant(vec({x("X"), fOf(m.var("Y", s), m.var("Z", s))}), 4, 3));
  EXPECT_FALSE(folder.isRetained(1));
  EXPECT_FALSE(folder.isRetained(2));
  EXPECT_TRUE(folder.isRetained(3));
  // One variant per layer.
  EXPECT_EQ(handOut(folder), (std::vector<std::string>{"0/-1|", "3/0|", "4/3|"}));
}

TEST_F(VariantFolderTest, HandingOutSkipsMissingNumbersAndResumesAfterTheLast)
{
  VariantFolder folder;
  int freeVariables;
  int parent;
  bool more;
  EXPECT_TRUE(folder.addVariant(vec({x("X"), fOf(m.var("X", s), m.var("Y", s))}), 0, -1));
  EXPECT_EQ(handOut(folder), (std::vector<std::string>{"0/-1|"}));
  EXPECT_EQ(folder.findNextVariant(freeVariables, nullptr, nullptr, nullptr), nullptr);
  const Vector<DagNode*>* last = folder.getLastReturnedVariant(freeVariables, &parent, &more);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(freeVariables, 2);
  EXPECT_EQ(parent, -1);
  EXPECT_TRUE(folder.addVariant(vec({constant(b), fOf(m.term(a), m.term(b))}), 3, 0));
  EXPECT_TRUE(folder.addVariant(vec({constant(b), fOf(m.term(a), m.term(a))}), 5, 3));
  EXPECT_EQ(handOut(folder), (std::vector<std::string>{"3/0|", "5/3|"}));
}

TEST_F(VariantFolderTest, UnifierFilterKeepsTheMostGeneralInterestingBindings)
{
  // Slots 1 and 2 are interesting; slot 0 is not looked at.
  UnifierFilter filter(1, 2);
  auto unifier = [this](DagNode* d0, DagNode* d1, DagNode* d2) {
    Substitution u(3);
    u.bind(0, d0);
    u.bind(1, d1);
    u.bind(2, d2);
    return u;
  };
  filter.addUnifier(unifier(constant(a), constant(a), constant(b)), 0, 1);
  filter.addUnifier(unifier(constant(b), constant(b), constant(a)), 1, 2);
  // Equal on the interesting slots to the first, up to slot 0: dropped.
  filter.addUnifier(unifier(constant(b), constant(a), constant(b)), 2, 3);
  // More general than the first (not the second): evicts it, goes last.
  filter.addUnifier(unifier(constant(a), constant(a), x("X")), 3, 4);
  // A renaming of the last one: dropped.
  filter.addUnifier(unifier(constant(a), constant(a), x("Y")), 4, 5);
  std::vector<std::string> kept;
  Substitution* u;
  int position;
  int equation;
  while (filter.nextRetainedUnifier(u, position, equation))
    kept.push_back(std::to_string(position) + ":" + MiniModule::text(u->value(2)));
  EXPECT_EQ(kept, (std::vector<std::string>{"1:a", "3:X:S"}));
}

// Control-C ends the folding: while the interrupt switch is raised nothing
// is judged (a newcomer is neither found subsumed nor allowed to evict),
// and no unifier is taken in.
TEST_F(VariantFolderTest, InterruptedFoldingJudgesNothing)
{
  VariantFolder folder;
  EXPECT_TRUE(folder.addVariant(vec({constant(a), fOf(m.term(a), m.term(a))}), 0, -1));
  EXPECT_TRUE(folder.addVariant(vec({constant(b), fOf(m.term(b), m.term(a))}), 1, 0));
  UnifierFilter filter(0, 1);
  Substitution u(1);
  u.bind(0, constant(a));
  interrupted = 1;
  EXPECT_FALSE(folder.addVariant(vec({x("X"), fOf(m.var("Y", s), m.var("Z", s))}), 2, 0));
  filter.addUnifier(u, 0, -1);
  interrupted = 0;
  EXPECT_TRUE(folder.isRetained(1));
  EXPECT_FALSE(folder.isRetained(2));
  Substitution* kept;
  int position;
  int equation;
  EXPECT_FALSE(filter.nextRetainedUnifier(kept, position, equation));
  // Once the switch is down the same newcomer evicts both.
  EXPECT_TRUE(folder.addVariant(vec({x("X"), fOf(m.var("Y", s), m.var("Z", s))}), 3, -1));
  EXPECT_FALSE(folder.isRetained(1));
}
}  // namespace
