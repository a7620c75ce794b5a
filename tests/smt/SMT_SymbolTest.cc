// The hooks of SMT operators and number symbols: the codes they set, the
// hooks they refuse, how they list and copy them, and what they record
// about a module's sorts.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "core/DagNode.hh"
#include "core/sorts/Sort.hh"
#include "foundation/Token.hh"
#include "smt/SMT.hh"
#include "SmtFixture.hh"

namespace
{
// Keeps the pointers themselves, without copying characters, so the words must outlive the vector;
// the literals passed here do.
Vector<const char*>
words(std::initializer_list<const char*> list)
{
  Vector<const char*> v;
  for (const char* w : list)
    v.append(w);
  return v;
}

// Adds nothing to SmtFixture, whose SetUp() reads the prelude and the test modules for the first
// test and returns at once for later ones. The tests that use those modules therefore share them
// and should leave them unchanged.
class SMT_SymbolTest : public SmtFixture
{
};
}  // namespace

// Every operator of the prelude's SMT modules, by the code its hook word
// gives; "-" gives 10 or 11 by arity.
TEST_F(SMT_SymbolTest, PreludeOperatorsGetTheirCodes)
{
  struct Case
  {
    const char* module;
    const char* term;
    int code;
  };
  // Tokens need blanks between them, as tokens() splits nowhere else: "toReal(" would be one word.
  // The last two rows repeat - and === on Real, where the codes must be the same as in the other
  // modules.
  const Case cases[] = {
    {"BOOLEAN", "true", 0},
    {"BOOLEAN", "false", 1},
    {"BOOLEAN", "not B:Boolean", 2},
    {"BOOLEAN", "B:Boolean and B:Boolean", 3},
    {"BOOLEAN", "B:Boolean or B:Boolean", 4},
    {"BOOLEAN", "B:Boolean xor B:Boolean", 5},
    {"BOOLEAN", "B:Boolean implies B:Boolean", 6},
    {"BOOLEAN", "B:Boolean === B:Boolean", 7},
    {"BOOLEAN", "B:Boolean =/== B:Boolean", 8},
    {"BOOLEAN", "B:Boolean ? B:Boolean : B:Boolean", 9},
    {"INTEGER", "- X:Integer", 10},
    {"INTEGER", "X:Integer - X:Integer", 11},
    {"INTEGER", "X:Integer + X:Integer", 12},
    {"INTEGER", "X:Integer * X:Integer", 13},
    {"INTEGER", "X:Integer div X:Integer", 14},
    {"INTEGER", "X:Integer mod X:Integer", 15},
    {"INTEGER", "X:Integer < X:Integer", 16},
    {"INTEGER", "X:Integer <= X:Integer", 17},
    {"INTEGER", "X:Integer > X:Integer", 18},
    {"INTEGER", "X:Integer >= X:Integer", 19},
    {"INTEGER", "X:Integer divisible 2", 20},
    {"REAL", "X:Real / X:Real", 21},
    {"REAL-INTEGER", "toReal ( X:Integer )", 22},
    {"REAL-INTEGER", "toInteger ( X:Real )", 23},
    {"REAL-INTEGER", "isInteger ( X:Real )", 24},
    {"REAL", "- X:Real", 10},
    {"REAL", "X:Real === X:Real", 7},
  };
  for (const Case& c : cases)
    {
      Term* t = term(module(c.module), c.term);
      // Only the top symbol is looked at, so the 2 in "X:Integer divisible 2" plays no part.
      SMT_Symbol* s = dynamic_cast<SMT_Symbol*>(t->symbol());
      ASSERT_NE(s, nullptr) << c.term;
      EXPECT_EQ(s->getSMT_Code(), c.code) << c.term;
      Vector<const char*> purposes;
      Vector<Vector<const char*>> data;
      EXPECT_TRUE(s->listIdHooks(purposes, data));
      ASSERT_EQ(purposes.length(), 1) << c.term;
      EXPECT_STREQ(purposes[0], "SMT_Symbol");
      ASSERT_EQ(data[0].length(), 1);
      // Closes the circle from word to code and back: the one word listed must be the one the
      // table gives for the code.
      EXPECT_STREQ(data[0][0], SMT_OperatorTable::wordOf(c.code));
      t->deepSelfDestruct();
    }
  // The loop takes its expected words from the table itself; this holds one of them to a literal.
  EXPECT_STREQ(SMT_OperatorTable::wordOf(SMT_OperatorTable::UNARY_MINUS), "-");
}

TEST_F(SMT_SymbolTest, UnknownWordIsRefusedByTheBaseClass)
{
  SMT_Symbol s(Token::encode("nand"), 2);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(s.attachIdHook("SMT_Symbol", words({"nand"})));
  EXPECT_FALSE(s.attachIdHook("SMT_Symbol", words({})));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("failed to attach id-hook SMT_Symbol to nand."), std::string::npos) << err;
  // A refused hook leaves the symbol without a code, and a symbol without a code has nothing to
  // list.
  EXPECT_EQ(s.getSMT_Code(), SMT_OperatorTable::NOT_SET);
  Vector<const char*> purposes;
  Vector<Vector<const char*>> data;
  EXPECT_FALSE(s.listIdHooks(purposes, data));
  EXPECT_TRUE(purposes.empty());

  // The first word counts; the arity chooses between the two minuses.
  SMT_Symbol unary(Token::encode("neg"), 1);
  SMT_Symbol binary(Token::encode("sub"), 2);
  EXPECT_TRUE(unary.attachIdHook("SMT_Symbol", words({"-", "ignored"})));
  EXPECT_TRUE(binary.attachIdHook("SMT_Symbol", words({"-"})));
  EXPECT_EQ(unary.getSMT_Code(), 10);
  EXPECT_EQ(binary.getSMT_Code(), 11);
  SMT_Symbol copy(Token::encode("neg"), 1);
  // No hook was attached to copy, so its 10 can come only from unary.
  copy.copyHooks(&unary, nullptr);
  EXPECT_EQ(copy.getSMT_Code(), 10);
}

TEST_F(SMT_SymbolTest, NumberSymbolHooks)
{
  SMT_NumberSymbol integers(Token::encode("<I>"));
  SMT_NumberSymbol reals(Token::encode("<R>"));
  SMT_NumberSymbol other(Token::encode("<O>"));
  // One capture spans the accepted and the refused hooks alike, so the empty text expected at its
  // end covers them all.
  testing::internal::CaptureStderr();
  EXPECT_TRUE(integers.attachIdHook("SMT_NumberSymbol", words({"integers"})));
  EXPECT_TRUE(reals.attachIdHook("SMT_NumberSymbol", words({"reals"})));
  // Refused without a message: two words, an empty word, another kind.
  EXPECT_FALSE(other.attachIdHook("SMT_NumberSymbol", words({"integers", "reals"})));
  EXPECT_FALSE(other.attachIdHook("SMT_NumberSymbol", words({""})));
  EXPECT_FALSE(other.attachIdHook("SMT_NumberSymbol", words({})));
  // Once set, the kind cannot be changed, but naming the same kind again is accepted. The code
  // checked for integers below shows that the refused "reals" left it alone.
  EXPECT_FALSE(integers.attachIdHook("SMT_NumberSymbol", words({"reals"})));
  EXPECT_TRUE(integers.attachIdHook("SMT_NumberSymbol", words({"integers"})));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(integers.getSMT_Code(), 28265);
  EXPECT_EQ(reals.getSMT_Code(), 25970);
  EXPECT_EQ(other.getSMT_Code(), SMT_NumberSymbol::NOT_SET);

  // Another purpose goes to the base class, which refuses it.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(other.attachIdHook("SMT_Symbol", words({"integers"})));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("failed to attach id-hook"), std::string::npos);

  // A word of another kind is taken, and listed without a word.
  EXPECT_TRUE(other.attachIdHook("SMT_NumberSymbol", words({"bits"})));
  struct Listing
  {
    SMT_NumberSymbol* symbol;
    int nrWords;
    const char* word;
  };
  // Depends on the hooks attached above: other now holds "bits", so it still reports its purpose,
  // but with an empty word list.
  for (const Listing& l : {Listing{&integers, 1, "integers"}, Listing{&reals, 1, "reals"}, Listing{&other, 0, ""}})
    {
      Vector<const char*> purposes;
      Vector<Vector<const char*>> data;
      EXPECT_TRUE(l.symbol->listIdHooks(purposes, data));
      ASSERT_EQ(purposes.length(), 1);
      EXPECT_STREQ(purposes[0], "SMT_NumberSymbol");
      ASSERT_EQ(data[0].length(), l.nrWords);
      // Without words there is no data[0][0] to read.
      if (l.nrWords == 1)
        {
          EXPECT_STREQ(data[0][0], l.word);
        }
    }
  SMT_NumberSymbol copy(Token::encode("<C>"));
  copy.copyHooks(&reals, nullptr);
  EXPECT_EQ(copy.getSMT_Code(), 25970);
}

// The sort types, one equality per kind (the later declaration on a kind
// wins), the conjunction and the truth constant.
TEST_F(SMT_SymbolTest, ModuleSMT_Info)
{
  VisibleModule* m = module("EQUALITIES");
  SMT_Info& info = m->getSMT_Info();
  struct Case
  {
    const char* sort;
    SMT_Info::SMT_Type type;
  };
  // Count is an integer type through its number symbol <Counts>, hooked with "integers"; Other has
  // no operator at all and so stays NOT_SMT.
  for (const Case& c : {Case{"Boolean", SMT_Info::BOOLEAN},
                        Case{"Integer", SMT_Info::INTEGER},
                        Case{"Count", SMT_Info::INTEGER},
                        Case{"Other", SMT_Info::NOT_SMT}})
    {
      Sort* s = m->findSort(Token::encode(c.sort));
      ASSERT_NE(s, nullptr) << c.sort;
      EXPECT_EQ(info.getType(s), c.type) << c.sort;
    }
  DagNode* integer = dag(m, "X:Integer");
  DagNode* count = dag(m, "C:Count");
  DagNode* boolean = dag(m, "B:Boolean");
  // The arguments' kind decides. Integer has _===_ from the imported INTEGER and _eq_ from
  // EQUALITIES itself, and the later one is expected; Count has only _same_. Both _eq_ and _same_
  // yield Boolean but take no Boolean argument, so Boolean keeps _===_.
  EXPECT_STREQ(Token::name(info.getEqualityOperator(integer, integer)->id()), "_eq_");
  EXPECT_STREQ(Token::name(info.getEqualityOperator(count, count)->id()), "_same_");
  EXPECT_STREQ(Token::name(info.getEqualityOperator(boolean, boolean)->id()), "_===_");
  EXPECT_STREQ(Token::name(info.getConjunctionOperator()->id()), "_and_");
  EXPECT_STREQ(Token::name(info.getTrueSymbol()->id()), "true");
}
