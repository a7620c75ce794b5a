// Pattern compilation picks the automaton and strategy the pattern's shape
// allows; the shortcuts' own cases; the lazy subproblem on tree subjects.
#include "BagFixture.hh"

#include "PatternCompiler.hh"
#include "core/statements/SortConstraint.hh"
#include "theories/acu/ACU_CollectorLhsAutomaton.hh"
#include "theories/acu/ACU_LazySubproblem.hh"
#include "theories/acu/ACU_NonLinearLhsAutomaton.hh"

namespace
{
using AutomatonTest = BagFixture;

// Compiles small patterns and checks two things: which automaton and strategy come out, and which
// solutions they give on chosen subjects. kindOf tries the specialised automaton classes one after
// the other and turns the result into a short text, so that expectations can be written as
// strings. The first three tests use the fixture's module. The last two build their own, since
// they need a sum without an identity, and one also a membership axiom. In these a module is
// complete and closed before a pattern is compiled from it.
std::string
kindOf(const PatternCompiler& compiled)
{
  LhsAutomaton* a = compiled.getAutomaton();
  if (dynamic_cast<ACU_NonLinearLhsAutomaton*>(a) != nullptr)
    return "non-linear";
  if (dynamic_cast<ACU_GndLhsAutomaton*>(a) != nullptr)
    return "ground collector";
  if (dynamic_cast<ACU_VarLhsAutomaton*>(a) != nullptr)
    return "variable collector";
  if (dynamic_cast<ACU_NGA_LhsAutomaton*>(a) != nullptr)
    return "alien collector";
  // Reached only when the casts above failed. The cast is unchecked, so a further specialised
  // class needs its own test above, or it would be read as the general matcher.
  ACU_LhsAutomaton* general = static_cast<ACU_LhsAutomaton*>(a);
  // Tree matching is part of the text, so a row fails when that permission changes even if the
  // strategy code stays the same.
  return "strategy " + std::to_string(general->getStrategyCode()) + (general->getTreeMatchAllowed() ? " on trees" : "");
}

// Several rows repeat a shape and change only one flag, which shows what the flag does alone. X +
// Y goes from strategy 3 on trees to strategy 4 once its variables are observed, while X + a
// remains a ground collector.
TEST_F(AutomatonTest, CompilationChoosesByShape)
{
  struct Case
  {
    Term* pattern;
    // True when the pattern may match part of a larger sum. X plus a constant gets the ground
    // collector below the top, but strategy 3 on trees at the top.
    bool atTop;
    // True when the values of the variables matter afterwards, so that one match cannot stand for
    // the others.
    bool observed;
    const char* expected;
  };
  Term* constantB = m.app(constants[1]);
  const Case cases[] = {
    // X of a sort with bound 1, unobserved: one match is as good as any.
    {m.sum(plus, {m.var("E", elt), m.var("E", elt), m.var("E", elt)}), true, false, "non-linear"},
    {m.sum(plus, {m.var("E", elt), m.var("E", elt), m.var("E", elt)}), true, true, "strategy 4"},
    // X may take the identity: no shortcut, but greedy matching.
    {m.sum(plus, {m.var("X", bag), m.var("X", bag)}), true, false, "strategy 3 on trees"},
    {m.app(plus, {m.var("X", bag), m.app(constants[0])}), false, false, "ground collector"},
    {m.app(plus, {m.var("X", bag), m.app(constants[0])}), false, true, "ground collector"},
    // Either may take the identity, so neither is the collector.
    {m.app(plus, {m.var("X", bag), m.var("Y", bag)}), false, false, "strategy 3 on trees"},
    {m.app(plus, {m.var("X", bag), m.var("Y", bag)}), false, true, "strategy 4"},
    {m.app(plus, {m.var("X", bag), m.var("E", elt)}), false, false, "variable collector"},
    {m.app(plus, {m.var("X", bag), m.app(g, {m.var("E", elt)})}), false, false, "alien collector"},
    // Observed alien variable, one collector, no extension: the lazy case.
    {m.app(plus, {m.var("X", bag), m.app(g, {m.var("E", elt)})}), false, true, "strategy 4 on trees"},
    {m.sum(plus, {m.app(g, {m.var("E", elt)}), m.app(constants[0]), m.var("X", bag)}), false, false, "strategy 3 on trees"},
    {m.sum(plus, {m.app(g, {m.var("E", elt)}), m.app(g, {m.app(constants[0])})}), false, false, "strategy 2"},
    {m.app(plus, {m.var("X", bag), constantB}), true, false, "strategy 3 on trees"},
    {m.sum(plus, {m.app(constants[0]), m.app(constants[1])}), false, false, "strategy 0"},
  };
  for (const Case& k : cases)
    {
      PatternCompiler compiled(k.pattern, k.atTop, k.observed);
      EXPECT_EQ(kindOf(compiled), k.expected) << compiled.getTerm() << (k.atTop ? " at the top" : "")
                                              << (k.observed ? " observed" : "");
    }
}

// The pattern X + a, which gets the ground collector, gives one copy of a to the constant and
// leaves the rest to X. From a, a, b the rest is a + b; from a, b it is the lone b, not a sum.
TEST_F(AutomatonTest, CollectorShortcuts)
{
  struct Case
  {
    Multiset subject;
    bool tree;
    // The start of the first solution's text, not all of it.
    const char* expected;
  };
  PatternCompiler withA(m.app(plus, {m.var("X", bag), m.app(constants[0])}), false, false);
  Multiset many;
  // Twelve distinct elements in ascending order, as tree() needs them, with a held twice. Taking
  // one a leaves the other, so X still begins with a, g(a), g(g(a)).
  for (int i = 0; i < 12; ++i)
    many.emplace_back(gPower(i), i == 0 ? 2 : 1);
  const Case cases[] = {
    {{{a(), 2}, {b(), 1}}, false, "X:Bag=_+_(a, b) "},
    {{{a(), 1}, {b(), 1}}, false, "X:Bag=b "},
    {{{b(), 1}, {c(), 1}}, false, ""},
    {many, true, "X:Bag=_+_(a, g(a), g(g(a)), "},
  };
  for (const Case& k : cases)
    {
      DagNode* s = k.tree ? static_cast<DagNode*>(tree(k.subject)) : reduced(fresh(k.subject));
      // Only array nodes go through this step; a tree is built from pairs that are sorted and
      // distinct already.
      if (!k.tree)
        static_cast<ACU_DagNode*>(s)->normalizeArguments();
      std::vector<std::string> found = withA.solutions(s, false);
      std::string first = found.empty() ? std::string() : found[0];
      // The comparison stops at the length of the expected text, so the tree row need not spell
      // out all twelve arguments.
      EXPECT_EQ(first.substr(0, std::string(k.expected).size()), k.expected);
      // The tree subject stays a tree: the remainder shares it.
      if (k.tree)
        {
          EXPECT_TRUE(static_cast<ACU_BaseDagNode*>(s)->isTree());
        }
    }
  // With the identity a subject equal to the ground argument collapses.
  EXPECT_EQ(withA.solutions(a(), false), std::vector<std::string>{"X:Bag=0 "});
  // A lone b contains no a, and with X at the identity the constant would have to equal b.
  EXPECT_TRUE(withA.solutions(b(), false).empty());
}

TEST_F(AutomatonTest, NonLinearShortcut)
{
  PatternCompiler xx(m.sum(plus, {m.var("E", elt), m.var("E", elt)}), true, false);
  ACU_DagNode* s = fresh({{a(), 3}, {b(), 2}});
  s->normalizeArguments();
  reduced(s);
  // After the bar stands what the match left over: 3 - 2 = 1 copy of a, and both copies of b. E =
  // b would match too, but with E unobserved the shortcut gives just one answer.
  EXPECT_EQ(xx.solutions(s, true), std::vector<std::string>{"E:Elt=a | _+_(a, b, b)"});
  ACU_DagNode* whole = fresh({{a(), 2}});
  reduced(whole);
  EXPECT_EQ(xx.solutions(whole, true), std::vector<std::string>{"E:Elt=a | -"});
  // A tree whose largest multiplicity is below 2 fails at once, unconverted.
  Multiset distinct;
  for (int i = 0; i < 10; ++i)
    distinct.emplace_back(gPower(i), 1);
  ACU_TreeDagNode* t = tree(distinct);
  EXPECT_TRUE(xx.solutions(t, true).empty());
  EXPECT_TRUE(t->isTree());
}

// The alien matches the tree's arguments at positions 3 and 7: two
// solutions in that order, then none; started again, it replays them.
TEST_F(AutomatonTest, LazySubproblemOnATree)
{
  // A separate module, because the alien needs a binary operator and the sum here has no identity.
  AcuModule n;
  Sort* e = n.sort("Elt");
  Sort* s = n.sort("Bag");
  n.subsort(e, s);
  std::vector<FreeSymbol*> digits;
  for (int i = 0; i < 10; ++i)
    digits.push_back(n.op(("d" + std::to_string(i)).c_str(), {}, e));
  FreeSymbol* key = n.op("k", {e, e}, e);
  ACU_Symbol* sum = n.acu("_+_", s);
  n.close();
  std::vector<ACU_Pair> pairs;
  for (int i = 0; i < 10; ++i)
    {
      Vector<DagNode*> args(2);
      args[0] = reduced(digits[i]->createDagNode(Vector<DagNode*>()));
      // The second argument decides whether k(E, d1) matches, and the first tells which argument
      // it was. Only i = 3 and i = 7 get d1. The pair at 7 is held twice, so the sum has 11 copies
      // in 10 pairs.
      args[1] = reduced(digits[(i == 3 || i == 7) ? 1 : 2]->createDagNode(Vector<DagNode*>()));
      pairs.push_back({reduced(key->createDagNode(args)), i == 7 ? 2 : 1});
    }
  DagNode* subject = reduced(new ACU_TreeDagNode(sum, ACU_ArgumentTree::buildBalancedTree(pairs.data(), 10)));
  PatternCompiler pattern(n.app(sum, {n.var("X", s), n.app(key, {n.var("E", e), n.app(digits[1])})}), false, true);
  RewritingContext context(4);
  Subproblem* subproblem = nullptr;
  ASSERT_TRUE(pattern.getAutomaton()->match(subject, context, subproblem, nullptr));
  // Also rules out a null subproblem before it is used below: match() only prepares the search,
  // and the bindings come from solve().
  ASSERT_NE(dynamic_cast<ACU_LazySubproblem*>(subproblem), nullptr);
  std::vector<std::string> first;
  // The first call starts the search and the later ones, with false, continue it, until solve()
  // finds nothing more. Value 1 is E and value 0 is X.
  for (bool findFirst = true; subproblem->solve(findFirst, context); findFirst = false)
    first.push_back(AcuModule::text(context.value(1)));
  EXPECT_EQ(first, (std::vector<std::string>{"d3", "d7"}));
  // The occurrence taken leaves the other copy of k(d7, d1) to X.
  ASSERT_TRUE(subproblem->solve(true, context));
  EXPECT_EQ(AcuModule::text(context.value(1)), "d3");
  ASSERT_TRUE(subproblem->solve(false, context));
  std::string rest = AcuModule::text(context.value(0));
  // This is the second solution, E = d7, so the k(d3, d1) that the first one took must be back in
  // X.
  EXPECT_NE(rest.find("k(d3, d1), k(d4, d2)"), std::string::npos);
  EXPECT_NE(rest.find("k(d6, d2), k(d7, d1), k(d8, d2)"), std::string::npos);
  EXPECT_FALSE(subproblem->solve(false, context));
  // A search that has run out leaves X unbound, not holding its last value.
  EXPECT_EQ(context.value(0), nullptr);
  EXPECT_TRUE(static_cast<ACU_BaseDagNode*>(subject)->isTree());
  delete subproblem;
}

TEST(AutomatonMemberships, NoCollectorWhenTheSymbolHasMembershipAxioms)
{
  // Both rounds build the same module but for the axiom, so a different automaton can only come
  // from it.
  for (bool withMembership : {false, true})
    {
      AcuModule m;
      Sort* elt = m.sort("Elt");
      Sort* small = m.sort("Small");
      Sort* bag = m.sort("Bag");
      m.subsort(elt, small);
      m.subsort(small, bag);
      FreeSymbol* a = m.op("a", {}, elt);
      ACU_Symbol* plus = m.acu("_+_", bag);
      // Gives a + a the sort Small, which lies below the sort Bag declared for the sum. The axiom
      // has to be added before close().
      if (withMembership)
        m.mb(m.sum(plus, {m.app(a), m.app(a)}), small);
      m.close();
      PatternCompiler compiled(m.app(plus, {m.var("X", bag), m.app(a)}), false, false);
      EXPECT_EQ(kindOf(compiled), withMembership ? "strategy 1 on trees" : "ground collector");
    }
}
}  // namespace
