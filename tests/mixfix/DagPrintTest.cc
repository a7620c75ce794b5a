// Dags printed in their module's syntax: the null dag, concealed
// operators, colouring by reduction status, and nesting far deeper than
// the machine stack would allow a recursive printer.
#include <regex>
#include <set>

#include "foundation/TermAttribute.hh"
#include "mixfix/MixfixModule.hh"
#include "PrintFixture.hh"

namespace
{
// Makes colours visible in expected strings: ESC [ 31 m turns into {31}. The pattern takes a
// single number, so a sequence holding several would pass through unchanged.
std::string
readable(const std::string& text)
{
  static const std::regex escape("\033\\[([0-9]+)m");
  return std::regex_replace(text, escape, "{$1}");
}

// isConcealed receives nothing but a name code, so the set it consults has to live outside the
// fixture. TearDown empties it, so that the installed test conceals nothing in later cases.
std::set<int> concealedNames;

bool
isConcealed(int nameCode)
{
  return concealedNames.count(nameCode) != 0;
}
}  // namespace

// Of the operators declared here a and s are constructors and the others are not, a difference the
// colour cases depend on.
class DagPrintTest : public PrintFixture
{
protected:
  void
  SetUp() override
  {
    PrintFixture::SetUp();
    sort("N");
    module->closeSortSet();
    a = op("a", {"N"}, Decl{.flags = SymbolType::CTOR});
    b = op("b", {"N"});
    s = op("s", {"N", "N"}, Decl{.flags = SymbolType::CTOR});
    f = op("f", {"N", "N"});
    g = op("g", {"N", "N"});
    plus = op("_+_", {"N", "N", "N"});
    minus = op("-_", {"N", "N"});
    module->closeSignature();
    module->closeFixUps();
    module->closeTheory();
  }

  // The colour switch and the concealed names are not fixture members and outlive each test, so
  // they are put back by hand.
  void
  TearDown() override
  {
    TermAttribute::colourEnabled = false;
    concealedNames.clear();
    PrintFixture::TearDown();
  }

  // Marks this one node and says nothing about its arguments, so a dag that is reduced throughout
  // needs the call at each level. It returns its argument to allow that nesting.
  static DagNode*
  reduced(DagNode* d)
  {
    d->setReduced();
    return d;
  }

  Symbol* a;
  Symbol* b;
  Symbol* s;
  Symbol* f;
  Symbol* g;
  Symbol* plus;
  Symbol* minus;
};

TEST_F(DagPrintTest, NullAndPlainDags)
{
  EXPECT_EQ(print(static_cast<const DagNode*>(nullptr)), "(null DagNode*)");
  DagNode* x = varDag("X", "N");
  EXPECT_EQ(print(d(plus, {d(f, {x}), d(minus, {d(a)})})), "f(X:N) + - a");
}

// Installing the test changes nothing until PF_CONCEAL is set. A concealed operator then keeps its
// name, in prefix form, and its arguments shrink to "(...)"; the concealed f below the sum is
// therefore never reached. The constant a is in the set too but has no arguments to hide, so it
// still prints as itself.
TEST_F(DagPrintTest, ConcealedOperators)
{
  concealedNames = {f->id(), plus->id(), a->id()};
  PrintState::installConcealedTest(isConcealed);
  DagNode* dag = d(g, {d(plus, {d(f, {d(b)}), d(a)})});
  EXPECT_EQ(print(dag), "g(f(b) + a)");
  setFlag(PrintState::PF_CONCEAL, true);
  EXPECT_EQ(print(dag), "g(_+_(...))");
  EXPECT_EQ(print(d(f, {d(g, {d(a)})})), "f(...)");
  EXPECT_EQ(print(d(a)), "a");
}

// The colour depends on the node's own status and its surroundings. A reduced non-constructor is
// 31 when its arguments are reduced and 34 when something unreduced lies below it. An unreduced
// operator is 32 at the top, 35 under a reduced one and 36 under an unreduced one. A reduced
// constructor stays plain, yet an unreduced argument of it still gets 35.
TEST_F(DagPrintTest, ColoursShowReductionStatus)
{
  TermAttribute::colourEnabled = true;
  struct Case
  {
    const char* what;
    DagNode* dag;
    const char* expected;
  } cases[] = {
    {"reduced constructors", reduced(d(s, {reduced(d(a))})), "s(a)"},
    {"reduced, constructor arguments", reduced(d(f, {reduced(d(a))})), "{31}f{0}(a)"},
    {"unreduced at the top", d(g, {reduced(d(a))}), "{32}g{0}(a)"},
    {"unreduced below reduced", reduced(d(f, {d(g, {reduced(d(a))})})), "{34}f{0}({35}g{0}(a))"},
    {"unreduced below unreduced", reduced(d(f, {d(g, {d(g, {reduced(d(a))})})})),
     "{34}f{0}({35}g{0}({36}g{0}(a)))"},
    {"reduced constructor above anything", reduced(d(s, {d(g, {reduced(d(a))})})), "s({35}g{0}(a))"},
    {"reduced non-constructor constant", reduced(d(b)), "{31}b{0}"},
    {"mixfix tokens coloured", reduced(d(plus, {reduced(d(a)), d(g, {reduced(d(a))})})),
     "a {34}+{0} {35}g{0}(a)"},
  };
  setFlag(PrintState::PF_COLOR, true);
  for (const Case& c : cases)
    EXPECT_EQ(readable(print(c.dag)), c.expected) << c.what;
  setFlag(PrintState::PF_COLOR, false);
  // The same dag without PF_COLOR prints plain although colourEnabled is still true: the status
  // colours need the flag as well.
  EXPECT_EQ(readable(print(cases[3].dag)), "f(g(a))");
}

TEST_F(DagPrintTest, DeepNestingNeedsNoMachineStack)
{
  constexpr int depth = 100000;
  DagNode* prefix = d(a);
  DagNode* mixfix = d(a);
  for (int i = 0; i < depth; ++i)
    {
      prefix = d(g, {prefix});
      mixfix = d(plus, {d(b), mixfix});
    }
  std::string text = print(prefix);
  // Each level adds "g(" and ")", three characters, and the constant adds one.
  EXPECT_EQ(text.size(), 3u * depth + 1);
  EXPECT_EQ(text.substr(0, 6), "g(g(g(");
  // The opening "g(" of all levels fills 2 * depth characters, so this offset is where the
  // innermost g starts.
  EXPECT_EQ(text.substr(2 * depth - 2, 5), "g(a))");
  // Each inner sum is parenthesised: its left operand could be taken by
  // the + to its left.
  text = print(mixfix);
  // Each of the depth sums writes "b + ", four characters; all but the outermost add two
  // parentheses, and the final a adds one: 4d + 2(d - 1) + 1 = 6d - 1.
  EXPECT_EQ(text.size(), 6u * depth - 1);
  EXPECT_EQ(text.substr(0, 10), "b + (b + (");
  // The depth - 1 outer sums each open with the five characters "b + (", which puts the innermost
  // sum at 5 * depth - 5.
  EXPECT_EQ(text.substr(5 * depth - 5, 8), "b + a)))");

  setFlag(PrintState::PF_COLOR, true);
  // Colours are not enabled in this test, so the colouring pass runs to full depth but leaves the
  // length as it was.
  EXPECT_EQ(print(prefix).size(), 3u * depth + 1);
  setFlag(PrintState::PF_COLOR, false);
  setFlag(PrintState::PF_GRAPH, true);
  text = print(prefix);
  EXPECT_NE(text.find("[Term has 100001 operator symbols while graph has 100001 nodes.]"), std::string::npos);
  EXPECT_NE(text.find("#99999 = g(#100000)\n#100000 = a\nEnd{Graph Representation}"), std::string::npos);
}

TEST_F(DagPrintTest, DeepTermNeedsNoMachineStack)
{
  constexpr int depth = 100000;
  Term* term = t(a);
  for (int i = 0; i < depth; ++i)
    term = t(minus, {term});
  std::string text = print(term);
  // Two characters, "- ", for each level and one for a.
  EXPECT_EQ(text.size(), 2u * depth + 1);
  EXPECT_EQ(text.substr(text.size() - 5), "- - a");
  // Taken apart here, one node at a time: deleting it whole would recurse.
  forget(term);
  while (term != nullptr)
    {
      // The argument is fetched before its parent is deleted, since the parent is the way to it.
      // The constant at the bottom gives no iterator, which ends the loop.
      RawArgumentIterator* i = term->arguments();
      Term* next = i == nullptr ? nullptr : i->argument();
      delete i;
      delete term;
      term = next;
    }
}
