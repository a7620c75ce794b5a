// The graph form of dags: tree size and node count, one line per distinct
// node, literals and iterated operators, exact big counts, interrupts.
#include "mixfix/MixfixModule.hh"
#include "PrintFixture.hh"

class GraphPrintTest : public PrintFixture
{
protected:
  void
  SetUp() override
  {
    PrintFixture::SetUp();
    sort("N");
    sort("Float");
    module->closeSortSet();
    a = op("a", {"N"});
    f = op("f", {"N", "N", "N"});
    plus = op("_+_", {"N", "N", "N"});
    succ = op("s_", {"N", "N"}, Decl{.flags = SymbolType::ITER, .kind = SymbolType::SUCC_SYMBOL});
    floats = op("<Floats>", {"Float"}, Decl{.kind = SymbolType::FLOAT});
    module->closeSignature();
    // Set for the whole fixture, so print gives the graph form in each test.
    setFlag(PrintState::PF_GRAPH, true);
  }

  // Adds the frame around the expected text. The lines passed in must end with a newline of their
  // own, and nothing follows the closing brace.
  static std::string
  graph(const std::string& lines)
  {
    return "Begin{Graph Representation}\n" + lines + "End{Graph Representation}";
  }

  Symbol* a;
  Symbol* f;
  Symbol* plus;
  Symbol* succ;
  Symbol* floats;
};

TEST_F(GraphPrintTest, NodesAndCounts)
{
  // One node used in several places, in contrast to d(a), which makes a new node at each call.
  // Equal but separate nodes get separate numbers, as #2 and #3 do in the third case.
  DagNode* shared = d(a);
  Value three;
  three.exponent = 3;
  three.integer = 3;
  three.isNumber = true;
  Value half;
  half.real = 0.5;
  // Three applications of s_ are held in one node, so the term counts as 2 operator symbols, not
  // 4.
  DagNode* number = withValue(d(succ, {d(a)}), three);
  struct Case
  {
    const char* what;
    DagNode* dag;
    const char* expected;
  } cases[] = {
    {"constant", d(a), "[Term has 1 operator symbol while graph has 1 node.]\n#0 = a\n"},
    {"shared argument", d(f, {shared, shared}),
     "[Term has 3 operator symbols while graph has 2 nodes.]\n#0 = f(#1, #1)\n#1 = a\n"},
    {"mixfix operator by name, depth first",
     d(plus, {d(f, {shared, d(a)}), shared}),
     "[Term has 5 operator symbols while graph has 4 nodes.]\n#0 = _+_(#1, #2)\n#1 = f(#2, #3)\n#2 = a\n#3 = a\n"},
    // Numerals are not written as numbers in the graph form.
    {"iterated operator", number, "[Term has 2 operator symbols while graph has 2 nodes.]\n#0 = s_^3(#1)\n#1 = a\n"},
    {"variable", d(f, {varDag("X", "N"), d(a)}),
     "[Term has 3 operator symbols while graph has 3 nodes.]\n#0 = f(#1, #2)\n#1 = X:N\n#2 = a\n"},
    {"float", withValue(d(floats), half), "[Term has 1 operator symbol while graph has 1 node.]\n#0 = 5.0e-1\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(print(c.dag), graph(c.expected)) << c.what;
}

TEST_F(GraphPrintTest, CountsAreExactBigIntegers)
{
  // Each level doubles the tree: 2^70 - 1 operator occurrences in 70 nodes.
  DagNode* dag = d(a);
  // A tree of n occurrences becomes 2n + 1 at each step: 1, 3, 7 and so on. The total exceeds 64
  // bits, and a printer that walked the tree instead of the distinct nodes would not finish.
  for (int i = 0; i < 69; ++i)
    dag = d(f, {dag, dag});
  std::string text = print(dag);
  // 105 is the length of the two opening lines, newlines included.
  EXPECT_EQ(text.substr(0, 105),
            "Begin{Graph Representation}\n[Term has 1180591620717411303423 operator symbols while graph has 70 "
            "nodes.]\n");
  EXPECT_NE(text.find("#68 = f(#69, #69)\n#69 = a\nEnd{Graph Representation}"), std::string::npos);
}

TEST_F(GraphPrintTest, InterruptStopsBeforeTheClosingLine)
{
  // The counts are written before the interrupt takes effect, so the output ends after them, with
  // no node line and no closing line.
  interruptFlag = 1;
  EXPECT_EQ(print(d(f, {d(a), d(a)})),
            "Begin{Graph Representation}\n[Term has 3 operator symbols while graph has 3 nodes.]\n");
}
