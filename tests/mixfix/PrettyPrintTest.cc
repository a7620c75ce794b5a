// Terms printed in their module's syntax: parentheses from precedences,
// gathers and captures, prefix and flattened forms under the print flags,
// sort annotations, and printing cut short by an interrupt.
#include <functional>
#include <csignal>
#include <sstream>

#include "core/sorts/ConnectedComponent.hh"
#include "mixfix/MixfixModule.hh"
#include "PrintFixture.hh"

// Builds terms over one closed signature and compares their printed text under different print
// flags. The operators declared in SetUp are chosen for their precedences, gathers and
// overloading, so changing one of them alters the parentheses or sort annotations expected in
// several cases. Later tests cover sort tests, the sort named in an annotation, and output cut
// short partway by a flag raised during printing.
class PrettyPrintTest : public PrintFixture
{
protected:
  void
  SetUp() override
  {
    PrintFixture::SetUp();
    // N and P share a kind; M and Bool are in two others. The sort annotations expected below
    // depend on this separation.
    subsort("N", "P");
    sort("M");
    sort("Bool");
    module->closeSortSet();
    for (const char* name : {"a", "b", "c", "d"})
      constants[name] = op(name, {"N"});
    truth = op("true", {"Bool"}, Decl{.kind = SymbolType::SYSTEM_TRUE});
    op("false", {"Bool"}, Decl{.kind = SymbolType::SYSTEM_FALSE});
    plus = op("_+_", {"N", "N", "N"}, Decl{.prec = 33});
    // Both bounds are 31, so an argument at 33 needs parentheses, as in a * (b + c). The other way
    // round 31 fits under 33 and b + c * d stays bare.
    times = op("_*_", {"N", "N", "N"}, Decl{.prec = 31, .gather = {0, 0}});
    // Gather 1 lets the argument go up to 127, so a following + would be read as part of it. Hence
    // (- a) + b, but b + - a, where nothing follows the minus.
    minus = op("-_", {"N", "N"}, Decl{.prec = 15, .gather = {1}});
    // The default here is prec 15 with bound 15. A sum at 33 cannot be its argument, so ~ a + b
    // needs no parentheses.
    tilde = op("~_", {"N", "N"});
    pair = op("f`(_`,_`)", {"N", "N", "N"});
    branch = op("if_then_else_fi", {"Bool", "N", "N", "N"});
    juxtaposition = op("__", {"N", "N", "N"}, Decl{.prec = 20});
    // The defaults are prec 41 with bounds 40 and 41. A nested copy fits on the right, so a
    // flattened term prints as a plain chain.
    seq = op("_;_", {"N", "N", "N"}, Decl{.flags = SymbolType::ASSOC});
    // The bounds are 41 and 40, so a nested copy on the right does not fit and each one gets
    // parentheses: a | (b | (c | d)).
    bar = op("_|_", {"N", "N", "N"}, Decl{.flags = SymbolType::ASSOC, .gather = {0, -1}});
    g = op("g", {"N", "N"});
    // k in two kinds; h over two kinds.
    kN = op("k", {"N"});
    // Because k exists in two kinds, it prints as (k).N unless its context fixes the kind. g does
    // so, having one declaration; h does not, being declared over both.
    kM = op("k", {"M"});
    hN = op("h", {"N", "N"});
    op("h", {"M", "M"});
    module->closeSignature();
  }

  // Knows only the names a to d. Indexing the map with another name would insert a null symbol.
  Term* k(const char* name) { return t(constants[name]); }

  // A flattened associative term, as an associative theory keeps it.
  Term*
  flat(Symbol* s, std::initializer_list<Term*> args)
  {
    return t(s, args);
  }

  std::map<std::string, Symbol*> constants;
  Symbol* truth;
  Symbol* plus;
  Symbol* times;
  Symbol* minus;
  Symbol* tilde;
  Symbol* pair;
  Symbol* branch;
  Symbol* juxtaposition;
  Symbol* seq;
  Symbol* bar;
  Symbol* g;
  Symbol* kN;
  Symbol* kM;
  Symbol* hN;
};

TEST_F(PrettyPrintTest, ParenthesesAndForms)
{
  struct Case
  {
    const char* what;
    // A function instead of a term, so that each term is built only when its case runs.
    std::function<Term*()> build;
    unsigned on;
    unsigned off;
    const char* expected;
  };
  using P = PrintState;
  std::vector<Case> cases = {
    {"lower precedence inside", [&] { return t(times, {k("a"), t(plus, {k("b"), k("c")})}); }, 0, 0, "a * (b + c)"},
    {"higher precedence inside", [&] { return t(plus, {k("b"), t(times, {k("c"), k("d")})}); }, 0, 0, "b + c * d"},
    {"parens everywhere", [&] { return t(plus, {k("a"), t(times, {k("b"), k("c")})}); }, P::PF_PARENS, 0,
     "(a + (b * c))"},
    {"prefix form", [&] { return t(plus, {k("a"), k("b")}); }, 0, P::PF_MIXFIX, "_+_(a, b)"},
    {"prefix form nested",
     [&] { return t(plus, {t(times, {k("a"), k("b")}), k("c")}); },
     0,
     P::PF_MIXFIX,
     "_+_(_*_(a, b), c)"},
    {"special tokens", [&] { return t(pair, {k("a"), t(plus, {k("b"), k("c")})}); }, 0, 0, "f(a,b + c)"},
    {"closed syntax", [&] { return t(branch, {t(truth), k("a"), k("b")}); }, 0, 0, "if true then a else b fi"},
    {"juxtaposition", [&] { return t(juxtaposition, {k("a"), k("b")}); }, 0, 0, "a b"},
    {"prefix operator", [&] { return t(g, {t(plus, {k("a"), k("b")})}); }, 0, 0, "g(a + b)"},
    // Capture: with gather & the minus would take a + b as its argument.
    {"captured", [&] { return t(plus, {t(minus, {k("a")}), k("b")}); }, 0, 0, "(- a) + b"},
    {"not captured", [&] { return t(plus, {t(tilde, {k("a")}), k("b")}); }, 0, 0, "~ a + b"},
    {"captured on the right side only", [&] { return t(plus, {k("b"), t(minus, {k("a")})}); }, 0, 0, "b + - a"},
    {"flattened", [&] { return flat(seq, {k("a"), k("b"), k("c"), k("d")}); }, 0, 0, "a ; b ; c ; d"},
    {"flattened prefix",
     [&] { return flat(seq, {k("a"), k("b"), k("c"), k("d")}); },
     0,
     P::PF_MIXFIX | P::PF_FLAT,
     "_;_(a, _;_(b, _;_(c, d)))"},
    {"flattened prefix flat", [&] { return flat(seq, {k("a"), k("b"), k("c"), k("d")}); }, P::PF_FLAT, P::PF_MIXFIX,
     "_;_(a, b, c, d)"},
    {"flattened nested copies", [&] { return flat(bar, {k("a"), k("b"), k("c"), k("d")}); }, 0, 0,
     "a | (b | (c | d))"},
    {"flattened with parens", [&] { return flat(seq, {k("a"), k("b"), k("c")}); }, P::PF_PARENS, 0, "(a ; (b ; c))"},
    // Overloading across kinds.
    {"constant in two kinds", [&] { return t(kN); }, 0, 0, "(k).N"},
    {"kind fixed by the context", [&] { return t(g, {t(kN)}); }, 0, 0, "g(k)"},
    {"name shared across kinds", [&] { return t(hN, {t(kN)}); }, 0, 0, "h((k).N)"},
    {"name shared below a fixed kind", [&] { return t(g, {t(hN, {t(kN)})}); }, 0, 0, "g(h(k))"},
    {"annotation instead of parens", [&] { return t(kN); }, P::PF_PARENS, 0, "(k).N"},
  };
  for (const Case& c : cases)
    {
      // Starts from the defaults for every case, so no flag carries over to the next. The off mask
      // is applied last and wins over the on mask.
      printFlags = (PrintState::DEFAULT_PRINT_FLAGS | c.on) & ~c.off;
      EXPECT_EQ(print(c.build()), c.expected) << c.what;
    }
}

TEST_F(PrettyPrintTest, SortTestsKeepTheirSyntax)
{
  Symbol* test = module->instantiateSortTest(sort("N"), true);
  Term* term = t(test, {t(plus, {k("a"), k("b")})});
  // The test's precedence 0 captures the bare right end of a + b.
  EXPECT_EQ(print(term), "(a + b) :: N");
  // A constant has no open right end to capture, so the parentheses disappear.
  EXPECT_EQ(print(t(test, {k("a")})), "a :: N");
  // Only the argument changes to prefix form; the test keeps its :: syntax. The prefix form ends
  // in a closing parenthesis, so nothing needs guarding.
  setFlag(PrintState::PF_MIXFIX, false);
  EXPECT_EQ(print(term), "_+_(a, b) :: N");
}

TEST_F(PrettyPrintTest, AnnotationNamesTheSortOrTheSmallestDeclaredRange)
{
  // In kind {P > N} the sort indices are P 1 and N 2; k is declared with
  // range N only.
  Term* term = t(kN);
  ConnectedComponent* nKind = kind("N");
  struct Case
  {
    int sortIndex;
    const char* sortName;
  } cases[] = {
    {Sort::SORT_UNKNOWN, "N"},
    {Sort::KIND, "N"},
    {sort("P")->getIndexInKind(), "P"},
  };
  for (const Case& c : cases)
    {
      // With the sort unknown or only the kind known, the annotation falls back on the declared
      // range N. A known sort is used as it is, so P appears although k is declared with range N.
      term->setSortInfo(nKind, c.sortIndex);
      EXPECT_EQ(print(term), std::string("(k).") + c.sortName) << c.sortIndex;
      EXPECT_EQ(MixfixModule::representativeSort(term), sort(c.sortName)) << c.sortIndex;
    }
}

// Prefix operators take a short path of their own; deep terms alternate
// between it and the mixfix forms, and the frames of both are reused as
// the walk climbs back.
TEST_F(PrettyPrintTest, DeepMixOfPrefixAndMixfixForms)
{
  Term* term = k("a");
  DagNode* dag = d(constants["a"]);
  std::string expected = "a";
  for (int i = 0; i < 40; ++i)
    {
      if (i % 3 == 0)
        {
          term = t(hN, {t(plus, {term, k("b")})});
          dag = d(hN, {d(plus, {dag, d(constants["b"])})});
          expected = "h(" + expected + " + b)";
        }
      else
        {
          term = t(g, {t(g, {term})});
          dag = d(g, {d(g, {dag})});
          expected = "g(g(" + expected + "))";
        }
    }
  term = t(pair, {term, t(kN)});
  dag = d(pair, {dag, d(kN)});
  expected = "f(" + expected + ",k)";
  EXPECT_EQ(print(term), expected);
  EXPECT_EQ(print(dag), expected);
  setFlag(PrintState::PF_MIXFIX, false);
  EXPECT_EQ(print(t(g, {t(plus, {t(g, {t(kN)}), k("b")})})), "g(_+_(g(k), b))");
}

namespace
{
// Raises the interrupt switch on the first text the printer hands on.
class InterruptingBuffer : public std::stringbuf
{
public:
  explicit InterruptingBuffer(volatile std::sig_atomic_t& flag)
    : flag(flag)
  {
  }

protected:
  std::streamsize
  xsputn(const char* s, std::streamsize n) override
  {
    flag = 1;
    return std::stringbuf::xsputn(s, n);
  }

private:
  volatile std::sig_atomic_t& flag;
};
}  // namespace

TEST_F(PrettyPrintTest, InterruptStopsALongPrefixPrint)
{
  DagNode* dag = d(constants["a"]);
  for (int i = 0; i < 5000; ++i)
    dag = d(g, {dag});
  InterruptingBuffer buffer(interruptFlag);
  std::ostream s(&buffer);
  s << dag;
  std::string text = buffer.str();
  interruptFlag = 0;
  // Nothing is written once the switch is seen: the chunk that raised it
  // and what was gathered after it, far from the whole term.
  EXPECT_GT(text.size(), 0u);
  EXPECT_LT(text.size(), 4096u);
  for (std::size_t i = 0; i < text.size(); ++i)
    ASSERT_EQ(text[i], i % 2 == 0 ? 'g' : '(') << i;
}

namespace
{
// Stands in for the interrupt signal: raises the switch when the printer
// asks about concealment for the n-th time, that is on entering the n-th
// operator node, and conceals nothing.
volatile std::sig_atomic_t* interruptTarget = nullptr;
int nodesBeforeInterrupt = 0;

bool
interruptAtNthNode(int)
{
  // The count is lowered before it is compared, so a start value of 1 fires on the first call.
  // After that it is negative and does not fire again for the same case.
  if (--nodesBeforeInterrupt == 0)
    *interruptTarget = 1;
  return false;
}
}  // namespace

TEST_F(PrettyPrintTest, InterruptLeavesThePartialText)
{
  DagNode* prefixChain = d(g, {d(g, {d(g, {d(constants["a"])})})});
  // Nodes are entered in the order times, plus, a, b, c. The opening parenthesis is written before
  // plus is entered, so stopping at node 2 leaves "(". Stopping at node 4 still writes b but not
  // the closing parenthesis, and node 5 is the last, so the text is complete.
  DagNode* mixfix = d(times, {d(plus, {d(constants["a"]), d(constants["b"])}), d(constants["c"])});
  struct Case
  {
    DagNode* dag;
    int interruptAt;
    const char* expected;
  } cases[] = {
    {prefixChain, 1, "g("},
    {prefixChain, 3, "g(g(g("},
    {prefixChain, 4, "g(g(g(a"},
    {mixfix, 1, ""},
    {mixfix, 2, "("},
    {mixfix, 4, "(a + b"},
    {mixfix, 5, "(a + b) * c"},
  };
  // Concealment is switched on so that the printer calls the installed test, which does the
  // counting.
  setFlag(PrintState::PF_CONCEAL, true);
  PrintState::installConcealedTest(interruptAtNthNode);
  // Has to be set before printing starts, since the counting function writes through this pointer
  // and it begins as null.
  interruptTarget = &interruptFlag;
  for (const Case& c : cases)
    {
      // Clears the flag raised by the previous case, which would otherwise stop this one from the
      // start.
      interruptFlag = 0;
      nodesBeforeInterrupt = c.interruptAt;
      std::ostringstream s;
      s << c.dag;
      EXPECT_EQ(s.str(), c.expected) << c.interruptAt;
    }
  // Interrupted before it starts, the term printer writes nothing.
  interruptFlag = 1;
  std::ostringstream s;
  s << t(times, {k("a"), k("b")});
  EXPECT_EQ(s.str(), "");
  // Lowered again so that later printing is not cut short.
  interruptFlag = 0;
}
