// Terms printed into token codes: the layout of the text printer with one
// token per item and no blanks, the caller's print flags instead of the
// interpreter's (colours, aliases and concealment play no part), one token
// per literal, variables as one name:Sort token, parameterised sort names
// split into pieces when the interpreter prints in mixfix form, and
// format words as tokens of a backslash and a character.
#include <functional>
#include <string>

#include "foundation/TermAttribute.hh"
#include "mixfix/MixfixModule.hh"
#include "PrintFixture.hh"

// Prints hand-built terms into token codes and compares them with strings of token names. SetUp()
// closes the sort set; a test then calls either declare() or declareSMT_Numbers(), each of which
// adds its operators and closes the signature. The symbols they store in the fields are what the
// tests build terms from. Those terms go through tokens(), which hands the module an explicit set
// of print flags and joins the resulting names with blanks.
class TokenPrintTest : public PrintFixture
{
protected:
  void
  SetUp() override
  {
    PrintFixture::SetUp();
    subsort("Nat", "Int");
    subsort("Int", "Rat");
    // C below both A and B makes a kind with two maximal sorts, which the case of a variable of a
    // kind needs.
    subsort("C", "A");
    subsort("C", "B");
    for (const char* name : {"N", "M", "S", "Float", "String", "Qid", "I", "R", "List`{N`}"})
      sort(name);
    // The sorts have to be complete before operators are declared over them, so neither declare
    // function adds a sort.
    module->closeSortSet();
  }

  // Everything but the SMT numbers, whose integers look like numerals.
  void
  declare()
  {
    // The last name in the list is the range sort and those before it are the arguments, so a list
    // of one name declares a constant.
    for (const char* name : {"a", "b", "c"})
      constants[name] = op(name, {"N"});
    // The lower number binds tighter: with 33 here and 31 for "*", a product stands bare inside a
    // sum, while a sum inside a product gets parentheses.
    plus = op("_+_", {"N", "N", "N"}, Decl{.prec = 33});
    times = op("_*_", {"N", "N", "N"}, Decl{.prec = 31, .gather = {0, 0}});
    seq = op("_;_", {"N", "N", "N"}, Decl{.flags = SymbolType::ASSOC});
    bag = op("_,_", {"N", "N", "N"}, Decl{.flags = SymbolType::ASSOC | SymbolType::COMM});
    f = op("f", {"N", "N", "N"});
    // One format word for each gap: before the first argument, before "&", before the second
    // argument and at the end. "d" adds no token, so a & b becomes a \r & \s b \o.
    formatted = op("_&_", {"N", "N", "N"}, Decl{.format = words({"d", "r", "s", "o"})});
    // Each "+" raises the indentation level by one, "i" writes one \s per level and each "-"
    // lowers the level again. Starting from 0, the level is 2 at "i", hence two \s before b.
    indented = op("_%_", {"N", "N", "N"}, Decl{.format = words({"++", "d", "i", "--"})});
    named = op("k", {"N", "N"}, Decl{.format = words({"n", "t"})});
    listConstant = op("l", {"List`{N`}"});
    // A second l in an unrelated kind makes the name ambiguous, so listConstant has to be printed
    // with its sort.
    op("l", {"M"});
    zero = op("0", {"Nat"});
    succ = op("s_", {"Nat", "Nat"}, Decl{.flags = SymbolType::ITER, .kind = SymbolType::SUCC_SYMBOL});
    minus = op("-_", {"Nat", "Int"}, Decl{.kind = SymbolType::MINUS_SYMBOL});
    division = op("_/_", {"Int", "Nat", "Rat"}, Decl{.kind = SymbolType::DIVISION_SYMBOL});
    // This constant looks like the numeral 3, so the number 3 is printed as ( 3 ) .Nat while 2
    // stays bare. The constant 1.5 below does the same to the float 1.5.
    op("3", {"S"});
    floats = op("<Floats>", {"Float"}, Decl{.kind = SymbolType::FLOAT});
    op("1.5", {"S"});
    strings = op("<Strings>", {"String"}, Decl{.kind = SymbolType::STRING});
    qids = op("<Qids>", {"Qid"}, Decl{.kind = SymbolType::QUOTED_IDENTIFIER});
    // A constant spelled like a variable, and below it an alias for Y: neither may change how
    // variables are printed, which remains name:Sort.
    op("X:Nat", {"S"});
    module->addVariableAlias(token("Y"), sort("Nat"));
    module->closeSignature();
    EXPECT_EQ(warnings(), "");
  }

  // Takes the place of declare() in a test. It sets only integers and reals, so the other symbol
  // fields must not be used after it.
  void
  declareSMT_Numbers()
  {
    integers = smtNumbers("I", SMT_Info::INTEGER);
    reals = smtNumbers("R", SMT_Info::REAL);
    module->closeSignature();
    module->getSMT_Info();
    EXPECT_EQ(warnings(), "");
  }

  static Vector<int>
  codes(std::initializer_list<const char*> texts)
  {
    Vector<int> v;
    for (const char* text : texts)
      v.append(Token::encode(text));
    return v;
  }

  // The printed tokens, separated by blanks.
  std::string
  tokens(const Term* term, int printFlags)
  {
    Vector<int> output;
    // The parameter printFlags hides the fixture's variable of that name, which holds the
    // interpreter's flags; only the caller's choice is passed on.
    module->printToTokens(output, term, printFlags);
    std::string text;
    for (int code : output)
      {
        if (!text.empty())
          text += ' ';
        // The blank makes token boundaries visible in the expected strings: "1/2" is one token, "1
        // / 2" is three.
        text += Token::name(code);
      }
    return text;
  }

  // Only for a, b and c, and only after declare(): the map's operator[] would insert a null symbol
  // for any other name.
  Term* k(const char* name) { return t(constants[name]); }

  std::map<std::string, Symbol*> constants;
  // These pointers have no value until a declare function runs: declare() sets them up to qids,
  // declareSMT_Numbers() the last two.
  Symbol* plus;
  Symbol* times;
  Symbol* seq;
  Symbol* bag;
  Symbol* f;
  Symbol* formatted;
  Symbol* indented;
  Symbol* named;
  Symbol* listConstant;
  Symbol* minus;
  Symbol* division;
  Symbol* floats;
  Symbol* strings;
  Symbol* qids;
  Symbol* integers;
  Symbol* reals;
};

TEST_F(TokenPrintTest, EdgeCases)
{
  declare();
  using P = PrintState;
  constexpr int MIXFIX = P::PF_MIXFIX;
  // PF_NUMBER turns iterated successors into numerals; PF_RAT is also needed to join a fraction
  // into one token. With PF_NUMBER alone, one half comes out as 1 / 2.
  constexpr int NUMBERS = P::PF_MIXFIX | P::PF_NUMBER | P::PF_RAT;
  // The maximal sorts of kind {A, B, C} in the kind's own order.
  std::string kindSorts =
    std::string(Token::name(kind("C")->getSort(1)->id())) + " , " + Token::name(kind("C")->getSort(2)->id());
  // The table below keeps a pointer into this string, so it must stay alive and unchanged until
  // the loop has ended.
  std::string kindVariable = "W: [ " + kindSorts + " ]";
  struct Case
  {
    const char* what;
    // A function rather than a term, so that the term is built inside the loop, once the
    // interpreter's flags for the case are set.
    std::function<Term*()> build;
    int flags;
    const char* expected;
    // The interpreter's own flags, where they matter.
    unsigned interpreterOff = 0;
    unsigned interpreterOn = 0;
  };
  // Several rows print the same term under different flags. The three-argument "_;_" is a ; b ; c
  // in mixfix form, nested pairs in prefix form, and a single argument list once PF_FLAT is added.
  std::vector<Case> cases = {
    // Forms and parentheses.
    {"prefix operator", [&] { return t(f, {k("a"), k("b")}); }, 0, "f ( a , b )"},
    {"precedences", [&] { return t(plus, {k("a"), t(times, {k("b"), k("c")})}); }, MIXFIX, "a + b * c"},
    {"lower precedence inside", [&] { return t(times, {k("a"), t(plus, {k("b"), k("c")})}); }, MIXFIX,
     "a * ( b + c )"},
    {"every parenthesis", [&] { return t(plus, {k("a"), t(times, {k("b"), k("c")})}); }, MIXFIX | P::PF_PARENS,
     "( a + ( b * c ) )"},
    {"mixfix off", [&] { return t(plus, {k("a"), k("b")}); }, 0, "_+_ ( a , b )"},
    {"flattened", [&] { return t(seq, {k("a"), k("b"), k("c")}); }, MIXFIX, "a ; b ; c"},
    {"flattened prefix", [&] { return t(seq, {k("a"), k("b"), k("c")}); }, 0, "_;_ ( a , _;_ ( b , c ) )"},
    {"flattened prefix flat", [&] { return t(seq, {k("a"), k("b"), k("c")}); }, P::PF_FLAT, "_;_ ( a , b , c )"},
    {"comma as syntax", [&] { return t(bag, {k("a"), k("b")}); }, MIXFIX, "a , b"},
    {"constant in two kinds", [&] { return t(listConstant); }, MIXFIX, "( l ) .List { N }"},
    // Iterated operators and numbers.
    {"numeral", [&] { return iterated(2, t(zero)); }, NUMBERS, "2"},
    {"numeral like a user constant", [&] { return iterated(3, t(zero)); }, NUMBERS, "( 3 ) .Nat"},
    {"numerals off", [&] { return iterated(3, t(zero)); }, MIXFIX, "s_^3 ( 0 )"},
    {"iterated once", [&] { return iterated(1, t(zero)); }, MIXFIX, "s 0"},
    {"iterated over a variable", [&] { return iterated(2, var("Z", "Nat")); }, NUMBERS, "s_^2 ( Z:Nat )"},
    {"negative", [&] { return number(minus, {iterated(7, t(zero))}, -7); }, NUMBERS, "-7"},
    {"negative off", [&] { return number(minus, {iterated(7, t(zero))}, -7); }, MIXFIX, "- s_^7 ( 0 )"},
    {"rational", [&] { return number(division, {iterated(1, t(zero)), iterated(2, t(zero))}, 1, 2); }, NUMBERS,
     "1/2"},
    {"rational off", [&] { return number(division, {iterated(1, t(zero)), iterated(2, t(zero))}, 1, 2); },
     MIXFIX | P::PF_NUMBER, "1 / 2"},
    {"negative rational",
     [&] { return number(division, {number(minus, {iterated(3, t(zero))}, -3), iterated(4, t(zero))}, -3, 4); },
     NUMBERS, "-3/4"},
    // Literals.
    {"float", [&] { return literal(t(floats), 2.25); }, MIXFIX, "2.25"},
    {"float like a user constant", [&] { return literal(t(floats), 1.5); }, MIXFIX, "( 1.5 ) .Float"},
    {"string with a quote", [&] { return literal(t(strings), 0, "a\"b"); }, MIXFIX, "\"a\\\"b\""},
    {"quoted identifier", [&] { return literal(t(qids), 0, "", Token::encode("a")); }, MIXFIX, "'a"},
    // Variables and kinds.
    {"variable", [&] { return var("Z", "Nat"); }, MIXFIX, "Z:Nat"},
    {"variable like a user constant", [&] { return var("X", "Nat"); }, MIXFIX, "X:Nat"},
    {"alias", [&] { return var("Y", "Nat"); }, MIXFIX, "Y:Nat"},
    // The flag bit is no part of the name.
    {"flagged variable",
     [&] {
       Term* v = new VariableTerm(module->instantiateVariable(sort("Nat")),
                                  Token::encode("Z") | MixfixModule::FLAGGED_VARIABLE);
       // This variable is created directly instead of through var(), so it has to be entered in
       // ownedTerms here.
       ownedTerms.push_back(v);
       return v;
     },
     MIXFIX, "Z:Nat"},
    {"variable of a kind", [&] { return varOfKind("W", "C"); }, MIXFIX, kindVariable.c_str()},
    {"parameterised sort", [&] { return var("L", "List`{N`}"); }, MIXFIX, "L:List { N }"},
    {"parameterised sort, interpreter in prefix form", [&] { return var("L", "List`{N`}"); }, MIXFIX,
     "L:List`{N`}", P::PF_MIXFIX},
    {"annotation, interpreter in prefix form", [&] { return t(listConstant); }, MIXFIX, "( l ) .List`{N`}",
     P::PF_MIXFIX},
    // Format words and colours.
    {"format words", [&] { return t(formatted, {k("a"), k("b")}); }, MIXFIX | P::PF_FORMAT, "a \\r & \\s b \\o"},
    {"format off", [&] { return t(formatted, {k("a"), k("b")}); }, MIXFIX, "a & b"},
    {"indentation", [&] { return t(indented, {k("a"), k("b")}); }, MIXFIX | P::PF_FORMAT, "a % \\s \\s b"},
    {"prefix name format", [&] { return t(named, {k("a")}); }, P::PF_FORMAT, "\\n k \\t ( a )"},
    {"the caller's colour flag", [&] { return t(bag, {k("a"), k("b")}); }, MIXFIX | P::PF_COLOR, "a , b"},
    {"the interpreter's colour flag", [&] { return t(formatted, {k("a"), k("b")}); }, MIXFIX | P::PF_FORMAT,
     "a \\r & \\s b \\o", 0, P::PF_COLOR},
  };
  // Colours are enabled globally so that their absence from the tokens shows that the printer
  // ignores them.
  TermAttribute::colourEnabled = true;
  for (const Case& c : cases)
    {
      // Starting from the defaults each time keeps one case from affecting the next. Bits are
      // added before others are cleared, so a bit named in both sets ends up off.
      printFlags = (PrintState::DEFAULT_PRINT_FLAGS | c.interpreterOn) & ~c.interpreterOff;
      EXPECT_EQ(tokens(c.build(), c.flags), c.expected) << c.what;
    }
  TermAttribute::colourEnabled = false;
}

TEST_F(TokenPrintTest, IndentationStartsAtZeroAndIsShared)
{
  declare();
  Term* term = t(indented, {k("a"), k("b")});
  // A stale level that printToTokens must discard: if it counted, "i" would write seven \s instead
  // of two.
  PrintState::formatIndentLevel = 5;
  EXPECT_EQ(tokens(term, PrintState::PF_MIXFIX | PrintState::PF_FORMAT), "a % \\s \\s b");
  EXPECT_EQ(PrintState::formatIndentLevel, 0);
  // The output is appended to, and a nested print goes on at the level
  // the caller has.
  Vector<int> output = codes({"x"});
  PrintState::formatIndentLevel = 1;
  // Unlike printToTokens, this call keeps what is in the output and starts from the current level.
  // Level 1 plus "++" gives 3, so the seven tokens are x, a, %, three \s and b.
  module->prettyPrintTokens(output, term, MixfixModule::NO_BOUND, MixfixModule::NO_BOUND, nullptr,
                            MixfixModule::NO_BOUND, nullptr, false, PrintState::PF_MIXFIX | PrintState::PF_FORMAT);
  EXPECT_EQ(output.length(), 7);
  EXPECT_EQ(output[0], Token::encode("x"));
  // The closing "--" takes the level from 3 back to the caller's 1.
  EXPECT_EQ(PrintState::formatIndentLevel, 1);
  PrintState::formatIndentLevel = 0;
}

// The sort decides the form: an integer is written without a denominator, a real always with one,
// so 2 becomes 2/1. Neither PF_NUMBER nor PF_RAT is needed.
TEST_F(TokenPrintTest, SMT_Numbers)
{
  declareSMT_Numbers();
  EXPECT_EQ(tokens(smt(integers, -3, 1), PrintState::PF_MIXFIX), "-3");
  EXPECT_EQ(tokens(smt(reals, 1, 2), PrintState::PF_MIXFIX), "1/2");
  EXPECT_EQ(tokens(smt(reals, 2, 1), PrintState::PF_MIXFIX), "2/1");
  EXPECT_EQ(Token::name(module->makeSMT_NumberToken(mpq_class(-3, 4), sort("R"))), std::string("-3/4"));
  EXPECT_EQ(Token::name(module->makeSMT_NumberToken(mpq_class(5, 1), sort("R"))), std::string("5/1"));
  EXPECT_EQ(Token::name(module->makeSMT_NumberToken(mpq_class(-12, 1), sort("I"))), std::string("-12"));
}

TEST_F(TokenPrintTest, InterruptDoesNotCutTokensShort)
{
  declare();
  // Stands for a pending interrupt. The whole term must still come out, and the flag is cleared
  // afterwards because it outlives the test.
  interruptFlag = 1;
  EXPECT_EQ(tokens(t(f, {k("a"), k("b")}), 0), "f ( a , b )");
  interruptFlag = 0;
}
