// Literals, variables and iterated operators: numerals, negative numbers,
// rationals, floats, strings, quoted identifiers and SMT numbers through
// stand-in readers, their sort annotations when a user constant or
// another kind looks the same, variables with aliases and kinds, and
// f^n(x) for iterated operators.
#include <regex>

#include "foundation/TermAttribute.hh"
#include "mixfix/MixfixModule.hh"
#include "PrintFixture.hh"

// Prints literals, variables and iterated operators and compares the text exactly. Each test
// closes the sort set, declares its operators, closes the signature and only then prints terms
// built by the fixture's helpers. Many cases come in pairs: a literal that could be mistaken for
// something else gets a sort annotation when it stands alone, and loses it as an argument whose
// operator already fixes the kind. Tables run each term under the default print flags less those
// named in the case.
class LiteralPrintTest : public PrintFixture
{
protected:
  void
  SetUp() override
  {
    PrintFixture::SetUp();
    subsort("Nat", "Int");
    subsort("Int", "Rat");
    // With C below both A and B, the kind has two maximal sorts, which the test of kind variables
    // needs.
    subsort("C", "A");
    subsort("C", "B");
    for (const char* name : {"Float", "String", "Qid", "S", "Float2"})
      sort(name);
  }

  // Call this between closeSortSet() and closeSignature(). It also sets the inherited zero and
  // succ, on which the numeral cases are built.
  void
  declareNumbers()
  {
    zero = op("0", {"Nat"});
    succ = op("s_", {"Nat", "Nat"}, Decl{.flags = SymbolType::ITER, .kind = SymbolType::SUCC_SYMBOL});
    minus = op("-_", {"Nat", "Int"}, Decl{.kind = SymbolType::MINUS_SYMBOL});
    division = op("_/_", {"Int", "Nat", "Rat"}, Decl{.kind = SymbolType::DIVISION_SYMBOL});
    // Offers an argument place whose kind is known, where 3 needs no annotation.
    g = op("g", {"Nat", "Nat"});
  }

  // These stay null in tests that do not call declareNumbers().
  Symbol* minus = nullptr;
  Symbol* division = nullptr;
  Symbol* g = nullptr;
};

TEST_F(LiteralPrintTest, NumbersAndIteratedOperators)
{
  module->closeSortSet();
  declareNumbers();
  // S is in another kind than Nat, so a bare 3 could be read as either.
  Symbol* three = op("3", {"S"});
  module->closeSignature();
  struct Case
  {
    const char* what;
    Term* term;
    // Flags to clear from the defaults; 0 leaves the defaults as they are.
    unsigned off;
    const char* expected;
  } cases[] = {
    // The user's constant 3 looks like the numeral: both are annotated.
    {"numeral like a user constant", iterated(3, t(zero)), 0, "(3).Nat"},
    {"numeral in a fixed kind", t(g, {iterated(3, t(zero))}), 0, "g(3)"},
    {"user constant", t(three), 0, "(3).S"},
    {"numeral", iterated(2, t(zero)), 0, "2"},
    {"numerals off", iterated(3, t(zero)), PrintState::PF_NUMBER, "s_^3(0)"},
    {"iterated once", iterated(1, t(zero)), PrintState::PF_NUMBER, "s 0"},
    {"iterated over a variable", iterated(2, var("Z", "Nat")), 0, "s_^2(Z:Nat)"},
    {"zero", t(zero), 0, "0"},
    {"negative", number(minus, {iterated(7, t(zero))}, -7), 0, "-7"},
    {"negative off", number(minus, {iterated(7, t(zero))}, -7), PrintState::PF_NUMBER, "- s_^7(0)"},
    {"rational", number(division, {iterated(1, t(zero)), iterated(2, t(zero))}, 1, 2), 0, "1/2"},
    {"rational off", number(division, {iterated(1, t(zero)), iterated(2, t(zero))}, 1, 2), PrintState::PF_RAT,
     "1 / 2"},
    {"negative rational", number(division, {number(minus, {iterated(3, t(zero))}, -3), iterated(4, t(zero))}, -3, 4),
     0, "-3/4"},
  };
  for (const Case& c : cases)
    {
      // Set afresh for each case, so a cleared flag does not leak into the next one. Clearing
      // PF_NUMBER turns 3 into s_^3(0); clearing only PF_RAT turns 1/2 into 1 / 2, whose operands
      // are still numerals.
      printFlags = PrintState::DEFAULT_PRINT_FLAGS & ~c.off;
      EXPECT_EQ(print(c.term), c.expected) << c.what;
    }
}

TEST_F(LiteralPrintTest, FloatsStringsAndQuotedIdentifiers)
{
  module->closeSortSet();
  Symbol* floats = op("<Floats>", {"Float"}, Decl{.kind = SymbolType::FLOAT});
  Symbol* strings = op("<Strings>", {"String"}, Decl{.kind = SymbolType::STRING});
  Symbol* qids = op("<Qids>", {"Qid"}, Decl{.kind = SymbolType::QUOTED_IDENTIFIER});
  // These three constants are spelled exactly like a string, a quoted identifier and a float, but
  // live in the kind of S. That is why "x", 'b and 2.5 need annotations below while 1.5 and 'a do
  // not.
  op("\"x\"", {"S"});
  op("'b", {"S"});
  op("2.5", {"S"});
  module->closeSignature();
  struct Case
  {
    const char* what;
    Term* term;
    const char* expected;
  } cases[] = {
    {"float", literal(t(floats), 1.5), "1.5"},
    {"float like a user constant", literal(t(floats), 2.5), "(2.5).Float"},
    {"string with a quote", literal(t(strings), 0, "a\"b"), "\"a\\\"b\""},
    {"string like a user constant", literal(t(strings), 0, "x"), "(\"x\").String"},
    {"quoted identifier", literal(t(qids), 0, "", Token::encode("a")), "'a"},
    {"quoted identifier like a user constant", literal(t(qids), 0, "", Token::encode("b")), "('b).Qid"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(print(c.term), c.expected) << c.what;

  // Dags reset a literal's colour after its text.
  TermAttribute::colourEnabled = true;
  setFlag(PrintState::PF_COLOR, true);
  // The expected text is the escape code for green, the number, and the code that resets the
  // colour.
  EXPECT_EQ(print(literal(d(floats), 1.5)), "\033[32m1.5\033[0m");
  // The switch is static and outlives this test, so it is turned off again for those that follow.
  TermAttribute::colourEnabled = false;
}

TEST_F(LiteralPrintTest, LiteralsOfOneClassInTwoKinds)
{
  module->closeSortSet();
  Symbol* floats = op("<Floats>", {"Float"}, Decl{.kind = SymbolType::FLOAT});
  // A second float class in another kind makes 1.5 ambiguous without any user constant of that
  // spelling. Inside wrap the argument's kind settles it.
  op("<Floats>", {"Float2"}, Decl{.kind = SymbolType::FLOAT});
  Symbol* wrap = op("wrap", {"Float", "Float"});
  module->closeSignature();
  EXPECT_EQ(print(literal(t(floats), 1.5)), "(1.5).Float");
  EXPECT_EQ(print(t(wrap, {literal(t(floats), 1.5)})), "wrap(1.5)");
}

TEST_F(LiteralPrintTest, SMT_NumbersAndZero)
{
  sort("I");
  sort("R");
  sort("Z");
  module->closeSortSet();
  Symbol* integers = smtNumbers("I", SMT_Info::INTEGER);
  Symbol* reals = smtNumbers("R", SMT_Info::REAL);
  Symbol* zeroZ = op("0", {"Z"});
  Symbol* next = op("next", {"Z", "Z"});
  module->closeSignature();
  module->getSMT_Info();
  EXPECT_EQ(print(smt(integers, -3, 1)), "-3");
  EXPECT_EQ(print(smt(reals, 1, 2)), "1/2");
  // A real keeps its denominator even when it is 1, so 2 prints as 2/1, whereas the integer -3
  // prints without one.
  EXPECT_EQ(print(smt(reals, 2, 1)), "2/1");
  // A user zero looks like an SMT integer.
  EXPECT_EQ(print(t(zeroZ)), "(0).Z");
  EXPECT_EQ(print(t(next, {t(zeroZ)})), "next(0)");
}

TEST_F(LiteralPrintTest, Variables)
{
  module->closeSortSet();
  declareNumbers();
  // A constant whose whole name is X:Nat, so the variable X of sort Nat looks the same when it
  // stands alone.
  op("X:Nat", {"S"});
  // The alias covers only Y at sort Nat: that variable shortens to Y, while Y at sort Int is
  // written in full.
  module->addVariableAlias(token("Y"), sort("Nat"));
  module->closeSignature();
  // A kind is written as its maximal sorts in the kind's order.
  std::ostringstream kindText;
  printSort(kindText, kind("C")->getSort(Sort::KIND));
  // Either order of the two maximal sorts is accepted, and the expected variable name is then
  // built from the order found.
  ASSERT_TRUE(kindText.str() == "[A,B]" || kindText.str() == "[B,A]");
  // The table keeps a pointer into this string, so it must stay alive and unchanged until the loop
  // is done.
  std::string kindVariable = "W:" + kindText.str();
  struct Case
  {
    const char* what;
    Term* term;
    unsigned off;
    const char* expected;
  } cases[] = {
    {"plain", var("Z", "Nat"), 0, "Z:Nat"},
    {"alias", var("Y", "Nat"), 0, "Y"},
    {"alias of another sort", var("Y", "Int"), 0, "Y:Int"},
    {"aliases off", var("Y", "Nat"), PrintState::PF_ALIASES, "Y:Nat"},
    {"kind", varOfKind("W", "C"), 0, kindVariable.c_str()},
    {"like a user constant", var("X", "Nat"), 0, "(X:Nat).Nat"},
    {"like a user constant, kind fixed", t(g, {var("X", "Nat")}), 0, "g(X:Nat)"},
  };
  for (const Case& c : cases)
    {
      printFlags = PrintState::DEFAULT_PRINT_FLAGS & ~c.off;
      EXPECT_EQ(print(c.term), c.expected) << c.what;
    }
  std::ostringstream s;
  // The flag is combined with the token code in one integer; the writer has to separate them,
  // printing the mark before the name.
  module->writeVariableName(s, Token::encode("Z") | MixfixModule::FLAGGED_VARIABLE, sort("Nat"));
  EXPECT_EQ(s.str(), "(flagged)Z:Nat");
  EXPECT_EQ(print(varDag("Y", "Nat")), "Y");
}
