// Position, rewrite and match search states: the breadth-first positions
// and their depth bounds, frozen arguments, rebuilding around a
// replacement, rule choice (labels, nonexec, conditions), the UNREWRITABLE
// marks, initial substitutions and patterns.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/MiniTheory.hh"
#include "core/memory/DagRoot.hh"
#include "core/statements/EqualityConditionFragment.hh"
#include "core/ExtensionInfo.hh"
#include "core/RewritingContext.hh"
#include "core/statements/Rule.hh"
#include "foundation/Token.hh"
#include "search/MatchSearchState.hh"
#include "search/Pattern.hh"
#include "search/RewriteSearchState.hh"

namespace
{
// Constants a, b, c, d and e (of sort T, below S), f(S, S), and g(S) whose
// argument is frozen. Rules: a => b, [two] a => c, a nonexec b => c,
// f(X, Y) => X if X = Y, and [free] h(X) => Y with Y bound by nothing.
class SearchStateTest : public testing::Test
{
protected:
  // The order of the closing calls matters: sorts and subsorts come before closeSortSet, operators
  // and frozen arguments before closeSignatureAndFixUps, and rules before closeTheory.
  SearchStateTest()
  {
    s = m.sort("S");
    t = m.sort("T");
    m.subsort(t, s);
    m.closeSortSet();
    for (const char* name : {"a", "b", "c", "d"})
      constants.push_back(m.op(name, {}, s));
    e = m.op("e", {}, t);
    f = m.op("f", {s, s}, s);
    g = m.op("g", {s}, s);
    h = m.op("h", {s}, s);
    NatSet frozen;
    // Argument positions count from 0, so this freezes the only argument of g.
    frozen.insert(0);
    g->setFrozen(frozen);
    m.closeSignatureAndFixUps();
    m.rl(constant(0), constant(1));
    two = Token::encode("two");
    m.insertRule(new Rule(two, constant(0), constant(2)));
    Rule* nonexec = m.rl(constant(1), constant(2));
    nonexec->setNonexec();
    m.rl(m.term(f, {m.var("X", s), m.var("Y", s)}), m.var("X", s),
         {new EqualityConditionFragment(m.var("X", s), m.var("Y", s))});
    // The capture spans both the insertion and closeTheory, and the matching GetCapturedStderr
    // must follow to restore the stream. Its text is dropped.
    testing::internal::CaptureStderr();  // the unbound-variable warning
    m.insertRule(new Rule(Token::encode("free"), m.term(h, {m.var("X", s)}), m.var("Y", s)));
    m.closeTheory();
    testing::internal::GetCapturedStderr();
  }

  // The index follows the order of creation: 0 is a, 1 is b, 2 is c and 3 is d. The constant e is
  // kept apart because its sort is T.
  Term* constant(int i) { return m.term(constants[i]); }
  // f(a, g(a)), reduced.
  DagNode* subject()
  {
    // The fixture declares no equations, so reducing keeps the shape of the dag, and the node
    // returned is still the top after the local context is gone.
    DagNode* d = m.dag(m.term(f, {constant(0), m.term(g, {constant(0)})}));
    RewritingContext context(d);
    context.reduce();
    return d;
  }

  // The texts of the rewritten whole dags, in order.
  static std::vector<std::string> rewrites(RewriteSearchState& state)
  {
    std::vector<std::string> result;
    // Replacement, extension and position describe the current rewrite only, so each whole dag is
    // rebuilt before the next call. The loop runs the state to exhaustion, which the tests of
    // marks rely on.
    while (state.findNextRewrite())
      {
        DagNode* top = state.rebuildDag(state.getReplacement(), state.getExtension(), state.getCurrentIndex()).first;
        result.push_back(MiniModule::text(top));
      }
    return result;
  }

  MiniModule m;
  Sort* s;
  Sort* t;
  std::vector<MiniSymbol*> constants;
  MiniSymbol* e;
  MiniSymbol* f;
  MiniSymbol* g;
  MiniSymbol* h;
  // The encoded label of the second rule on a, for searches restricted to one label.
  int two;
};

using Texts = std::vector<std::string>;

// A node whose matches with extension leave part of it unmatched: the
// rebuilt node puts the record's leftover back beside the replacement.
class LeftoverInfo : public ExtensionInfo
{
public:
  // The leftover may be null when the whole node was matched, because partialConstruct is then not
  // called.
  explicit LeftoverInfo(DagNode* leftover) : leftover(leftover) {}
  DagNode* buildMatchedPortion() const override { return nullptr; }
  ExtensionInfo* makeClone() const override { return new LeftoverInfo(leftover); }
  // The cast is unchecked, so the other record must also be a LeftoverInfo. Only the pointer is
  // copied and the dag is shared.
  void copy(const ExtensionInfo* other) override { leftover = static_cast<const LeftoverInfo*>(other)->leftover; }

  DagNode* leftover;
};

class ExtensibleNode : public MiniDagNode
{
public:
  using MiniDagNode::MiniDagNode;
  // The replacement becomes the first argument and the leftover the second, under the same symbol.
  // The cast requires that a search on this node is given a LeftoverInfo and not some other
  // extension record.
  DagNode* partialConstruct(DagNode* replacement, ExtensionInfo* extensionInfo) override
  {
    return new MiniDagNode(symbol(), replacement, static_cast<LeftoverInfo*>(extensionInfo)->leftover);
  }
};
}  // namespace

TEST_F(SearchStateTest, PositionsBreadthFirstWithinTheDepthBounds)
{
  struct Case
  {
    int flags;
    int minDepth;
    int maxDepth;
    Texts positions;
  };
  // Depth 0 is the top. The last "a" is the one under g at depth 2, so it comes after both
  // arguments of f. A maximum of -1 or 0 gives the top alone, a minimum above the maximum gives
  // nothing, and SKIP_FROZEN removes just the position inside g.
  const Case cases[] = {
    {0, 0, -1, {"f(a, g(a))"}},
    {0, 0, 0, {"f(a, g(a))"}},
    {0, 1, 0, {}},
    {0, 0, 1, {"f(a, g(a))", "a", "g(a)"}},
    {0, 0, PositionState::UNBOUNDED, {"f(a, g(a))", "a", "g(a)", "a"}},
    {0, 1, PositionState::UNBOUNDED, {"a", "g(a)", "a"}},
    {0, 2, PositionState::UNBOUNDED, {"a"}},
    {PositionState::SKIP_FROZEN, 0, PositionState::UNBOUNDED, {"f(a, g(a))", "a", "g(a)"}},
  };
  for (const Case& c : cases)
    {
      PositionState state(subject(), c.flags, c.minDepth, c.maxDepth);
      Texts found;
      while (state.findNextPosition())
        found.push_back(MiniModule::text(state.getCurrentDag()));
      EXPECT_EQ(found, c.positions) << c.flags << " " << c.minDepth << " " << c.maxDepth;
      // An exhausted state stays exhausted when it is asked again.
      EXPECT_FALSE(state.findNextPosition());
    }
}

TEST_F(SearchStateTest, RebuildPutsTheUnmatchedPartBack)
{
  // f(a, b) is built directly as an ExtensibleNode, since a dag made from a term would not have
  // the overridden partialConstruct.
  DagNode* inner = new ExtensibleNode(f, m.dag(constant(0)), m.dag(constant(1)));
  DagNode* top = new MiniDagNode(g, inner);
  PositionState state(top, 0, 0, PositionState::UNBOUNDED);
  // The first position is the top and the second is the argument of g. That argument is frozen,
  // but the flags are 0, so it is still visited.
  ASSERT_TRUE(state.findNextPosition());
  ASSERT_TRUE(state.findNextPosition());
  ASSERT_EQ(state.getCurrentDag(), inner);
  DagNode* replacement = m.dag(constant(2));

  LeftoverInfo partial(m.dag(constant(3)));
  // The record is not marked as a whole match, so c is first joined with the leftover d to give
  // f(c, d), and then g is rebuilt around it. The second result is that joined node, before the
  // parents are added.
  auto [newTop, extended] = state.rebuildDag(replacement, &partial, state.getCurrentIndex());
  EXPECT_EQ(MiniModule::text(newTop), "g(f(c, d))");
  EXPECT_EQ(MiniModule::text(extended), "f(c, d)");
  EXPECT_EQ(MiniModule::text(top), "g(f(a, b))") << "the old dag is left alone";

  LeftoverInfo whole(nullptr);
  // A whole match has nothing to put back, so the null leftover is not touched and the replacement
  // itself comes back as the second result.
  whole.setWholeMatched(true);
  auto [wholeTop, unextended] = state.rebuildDag(replacement, &whole, state.getCurrentIndex());
  EXPECT_EQ(MiniModule::text(wholeTop), "g(c)");
  EXPECT_EQ(unextended, replacement);

  // Index 0 is the top, which has no parents to rebuild, and a null extension leaves nothing to
  // join. Both results are therefore the very node passed in.
  auto [sameTop, same] = state.rebuildDag(replacement, nullptr, 0);
  EXPECT_EQ(sameTop, replacement);
  EXPECT_EQ(same, replacement);
  RewritingContext bindings(1);
  EXPECT_EQ(state.rebuildAndInstantiateDag(replacement, bindings, 0, -1, 0), replacement)
    << "a replacement at the top is the new top";
}

// Frozen arguments are never entered, whatever the flags; labels and the
// nonexec flag choose the rules; a failed condition is no rewrite.
TEST_F(SearchStateTest, RewritesByPositionAndRule)
{
  struct Case
  {
    DagNode* subject;
    int label;
    int flags;
    int maxDepth;
    Texts rewritten;
  };
  // A label of -1 admits rules with any label. In f(a, g(a)) the rule on f fails because a and
  // g(a) differ, and the a inside g is out of reach, which leaves two rewrites of the first
  // argument. With f(d, d) the condition X = Y holds and gives d; with f(d, c) it fails.
  const Case cases[] = {
    {subject(), -1, 0, PositionState::UNBOUNDED, {"f(b, g(a))", "f(c, g(a))"}},
    {subject(), two, 0, PositionState::UNBOUNDED, {"f(c, g(a))"}},
    {subject(), -1, 0, -1, {}},
    {m.dag(constant(0)), -1, 0, -1, {"b", "c"}},
    {m.dag(constant(1)), -1, 0, PositionState::UNBOUNDED, {}},
    {m.dag(constant(1)), -1, PositionState::NONEXEC_OK, PositionState::UNBOUNDED, {"c"}},
    {m.dag(m.term(f, {constant(3), constant(3)})), -1, 0, -1, {"d"}},
    {m.dag(m.term(f, {constant(3), constant(2)})), -1, 0, -1, {}},
  };
  for (const Case& c : cases)
    {
      // OWNS_CONTEXT hands the new context to the state, so the test must not delete it.
      RewriteSearchState state(new RewritingContext(c.subject),
                               c.label,
                               c.flags | PositionState::OWNS_CONTEXT,
                               0,
                               c.maxDepth);
      EXPECT_EQ(rewrites(state), c.rewritten) << MiniModule::text(c.subject);
    }
}

TEST_F(SearchStateTest, UnrewritableAndUnstackableMarks)
{
  // The marks are kept on the dag nodes, so both searches below must run on this same dag.
  DagNode* d = subject();
  DagNode* a = static_cast<MiniDagNode*>(d)->arg(0);
  DagNode* ga = static_cast<MiniDagNode*>(d)->arg(1);
  int flags = PositionState::OWNS_CONTEXT | PositionState::MARK_UNREWRITABLE | PositionState::MARK_UNSTACKABLE;
  {
    RewriteSearchState state(new RewritingContext(d), -1, flags, 0, PositionState::UNBOUNDED);
    // The search has to run to its end: a position can be marked only after its rules have been
    // tried.
    EXPECT_EQ(rewrites(state).size(), 2u);
  }
  // Unrewritable concerns rules at the node itself, so f is marked although its argument a
  // rewrites. Unstackable also takes in what lies below, which is why f lacks that mark further
  // down.
  EXPECT_TRUE(d->isUnrewritable());
  EXPECT_FALSE(a->isUnrewritable()) << "a rewrote";
  EXPECT_TRUE(ga->isUnrewritable());
  EXPECT_TRUE(ga->isUnstackable()) << "its only argument is frozen";
  EXPECT_FALSE(d->isUnstackable());

  // A later search skips the marked positions without trying their rules.
  RewriteSearchState again(new RewritingContext(d), -1, PositionState::OWNS_CONTEXT, 0, PositionState::UNBOUNDED);
  // The marks on f and g(a) lose no results, since a is unmarked and both rewrites come from it.
  EXPECT_EQ(rewrites(again), (Texts{"f(b, g(a))", "f(c, g(a))"}));
}

// One search that tries every position of a deep dag without a rewrite
// leaves the whole dag unstackable, not just its bottom.
TEST_F(SearchStateTest, AWholeUnrewritableDagBecomesUnstackable)
{
  // This local t hides the fixture's sort of the same name. Its start, the constant d, is the left
  // side of no rule.
  Term* t = constant(3);
  for (int i = 0; i < 50; ++i)
    t = m.term(h, {t});
  DagNode* d = m.dag(t);
  {
    RewriteSearchState state(new RewritingContext(d),
                             -1,
                             PositionState::OWNS_CONTEXT | PositionState::MARK_UNREWRITABLE
                               | PositionState::MARK_UNSTACKABLE,
                             0,
                             PositionState::UNBOUNDED);
    // A single false answer means that all positions have been tried, here 50 nodes of h and the
    // constant below them.
    EXPECT_FALSE(state.findNextRewrite());
  }
  // The walk goes from the top down and ends at the constant, so each h node is checked. The
  // assertion stops at the first node without the mark.
  for (DagNode* n = d; n->symbol() == h; n = static_cast<MiniDagNode*>(n)->arg(0))
    ASSERT_TRUE(n->isUnstackable()) << MiniModule::text(n);
  EXPECT_TRUE(d->isUnrewritable());
}

// A position that rewrote before the caller stopped asking is not marked.
TEST_F(SearchStateTest, StoppingAfterARewriteLeavesThePositionUnmarked)
{
  DagNode* d = m.dag(constant(0));
  RewriteSearchState state(new RewritingContext(d),
                           -1,
                           PositionState::OWNS_CONTEXT | PositionState::MARK_UNREWRITABLE,
                           0,
                           PositionState::UNBOUNDED);
  // The constant a is rewritten by two rules, to b and to c, so two calls succeed and only the
  // third finds the position exhausted.
  ASSERT_TRUE(state.findNextRewrite());
  ASSERT_TRUE(state.findNextRewrite());
  EXPECT_FALSE(state.findNextRewrite());
  EXPECT_FALSE(d->isUnrewritable());
}

TEST_F(SearchStateTest, InitialSubstitutionBindsByNameAndSort)
{
  struct Case
  {
    std::vector<std::pair<Sort*, int>> bindings;  // sort of Y, constant
    Texts rewritten;
  };
  // The rule's right side is Y of sort S. With no binding it cannot be built; a Y of sort T is a
  // different variable and does not help. When both are given, the S one decides, so constant 2
  // yields "c".
  const Case cases[] = {
    {{}, {}},
    {{{s, 3}}, {"d"}},
    {{{t, 3}}, {}},
    {{{t, 1}, {s, 2}}, {"c"}},
  };
  for (const Case& c : cases)
    {
      DagNode* d = m.dag(m.term(h, {constant(0)}));
      // NONEXEC_OK admits the rule whose Y is not bound by its left side, and OWNS_SUBSTITUTION
      // passes on the DagRoots allocated below.
      RewriteSearchState state(new RewritingContext(d),
                               Token::encode("free"),
                               PositionState::OWNS_CONTEXT | PositionState::OWNS_SUBSTITUTION
                                 | PositionState::NONEXEC_OK,
                               0,
                               -1);
      // The two vectors run in parallel: the value at an index belongs to the variable at that
      // index.
      Vector<Term*> variables;
      Vector<DagRoot*> values;
      for (auto [sort, i] : c.bindings)
        {
          variables.append(m.var("Y", sort));
          values.append(new DagRoot(m.dag(constant(i))));
        }
      // The bindings have to be in place before the first search for a rewrite, which happens
      // inside rewrites().
      state.giveInitialSubstitution(variables, values);
      EXPECT_EQ(rewrites(state), c.rewritten) << c.bindings.size();
    }
}

TEST_F(SearchStateTest, MatchesOfAPatternAtEveryPosition)
{
  struct Case
  {
    Term* pattern;
    int flags;
    int minDepth;
    int maxDepth;
    Texts matched;
  };
  // X of sort S matches all four positions, the frozen one included. SKIP_FROZEN with minimum
  // depth 1 drops the top and the a inside g. With -1 only the top is tried, so the pattern a
  // finds nothing. X of sort T matches nowhere, since these terms all have sort S.
  Case cases[] = {
    {m.var("X", s), 0, 0, PositionState::UNBOUNDED, {"f(a, g(a))", "a", "g(a)", "a"}},
    {m.var("X", s), PositionState::SKIP_FROZEN, 1, PositionState::UNBOUNDED, {"a", "g(a)"}},
    {constant(0), 0, 0, PositionState::UNBOUNDED, {"a", "a"}},
    {constant(0), 0, 0, -1, {}},
    {m.term(f, {m.var("X", s), m.var("Y", s)}), 0, 0, -1, {"f(a, g(a))"}},
    {m.var("X", t), 0, 0, PositionState::UNBOUNDED, {}},
  };
  for (Case& c : cases)
    {
      // OWNS_PATTERN below gives this pattern to the state, so each row needs a pattern of its
      // own.
      Pattern* pattern = new Pattern(c.pattern, false);
      ASSERT_FALSE(pattern->isBad());
      MatchSearchState state(new RewritingContext(subject()),
                             pattern,
                             c.flags | PositionState::OWNS_CONTEXT | PositionState::OWNS_PATTERN,
                             c.minDepth,
                             c.maxDepth);
      Texts found;
      while (state.findNextMatch())
        found.push_back(MiniModule::text(state.getCurrentDag()));
      EXPECT_EQ(found, c.matched) << MiniModule::text(subject()) << " " << c.flags;
    }
}

TEST_F(SearchStateTest, PatternsWithConditions)
{
  Vector<ConditionFragment*> condition;
  condition.append(new EqualityConditionFragment(m.var("X", s), m.var("Y", s)));
  Pattern* good = new Pattern(m.term(f, {m.var("X", s), m.var("Y", s)}), false, condition);
  EXPECT_FALSE(good->isBad());
  // X and Y are numbered in order of appearance, 0 and 1. The condition uses the same two
  // variables and adds none.
  EXPECT_EQ(good->getNrRealVariables(), 2);
  struct Case
  {
    Term* subject;
    int flags;
    int nrMatches;
  };
  // NO_CONDITION accepts f(b, c) on the match alone, although X = Y fails for it.
  Case cases[] = {
    {m.term(f, {constant(1), constant(1)}), 0, 1},
    {m.term(f, {constant(1), constant(2)}), 0, 0},
    {m.term(f, {constant(1), constant(2)}), PositionState::NO_CONDITION, 1},
  };
  for (Case& c : cases)
    {
      // The pattern is shared by all rows, so OWNS_PATTERN is left out and the test deletes it
      // after the last state is gone.
      MatchSearchState state(new RewritingContext(m.dag(c.subject)), good, c.flags | PositionState::OWNS_CONTEXT);
      int n = 0;
      while (state.findNextMatch())
        {
          // Variable 0 is X, the first argument of f, which is b in each row.
          EXPECT_EQ(MiniModule::text(state.getContext()->value(0)), "b");
          ++n;
        }
      EXPECT_EQ(n, c.nrMatches);
    }
  delete good;

  Vector<ConditionFragment*> unbound;
  // The pattern binds only X, and an equality test does not bind Z, so Z would have no value when
  // the condition is checked.
  unbound.append(new EqualityConditionFragment(m.var("Z", s), m.var("X", s)));
  Pattern bad(m.var("X", s), false, unbound);
  EXPECT_TRUE(bad.isBad());
  EXPECT_EQ(bad.getUnboundVariables().min(), 1) << "Z, numbered after the pattern's X";
  // A bad pattern gets no automaton, so callers must ask isBad() before they match with it.
  EXPECT_EQ(bad.getLhsAutomaton(), nullptr);
}
