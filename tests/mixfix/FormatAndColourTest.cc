// Format words and colours: the word checker, what each word writes and
// how it moves the indentation level, operator colours, and format
// attributes applied while terms print.
#include <regex>

#include "foundation/TermAttribute.hh"
#include "mixfix/MixfixModule.hh"
#include "PrintFixture.hh"

namespace
{
// Escape sequences made readable: ESC [ 31 m becomes {31}.
std::string
readable(const std::string& text)
{
  static const std::regex escape("\033\\[([0-9]+)m");
  return std::regex_replace(text, escape, "{$1}");
}
}  // namespace

// The indentation level and the pending mark are static state of the printer and survive from one
// print to the next, so each test starts and leaves with them cleared.
class FormatAndColourTest : public PrintFixture
{
protected:
  void
  SetUp() override
  {
    PrintFixture::SetUp();
    TermAttribute::colourEnabled = true;
    PrintState::formatIndentLevel = 0;
    PrintState::attributesPending = false;
  }

  void
  TearDown() override
  {
    TermAttribute::colourEnabled = false;
    PrintState::formatIndentLevel = 0;
    PrintState::attributesPending = false;
    PrintFixture::TearDown();
  }
};

// A word is judged as a whole: d is accepted alone but not doubled, an unknown letter such as k
// spoils it, and so does a blank inside.
TEST_F(FormatAndColourTest, CheckFormatWord)
{
  struct Case
  {
    const char* word;
    bool ok;
  } cases[] = {
    {"d", true}, {"dd", false}, {"k", false}, {"r!", true}, {"o", true}, {"+++i", true}, {"sntPRGYBMCW", true},
    {"s d", false}, {"i?uxhfpgybmcw-", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(checkFormatWord(c.word), c.ok) << c.word;
}

// Characters act from left to right. In "+++i" the three pluses raise the level to 3 before i
// writes that many blanks; "-i" from level 3 lowers it to 2 first. The level does not fall below
// 0, and i at level 0 writes nothing, so it does not count as spacing. Attributes such as r set
// the pending mark, while o writes the reset and leaves it clear.
TEST_F(FormatAndColourTest, ApplyFormatWord)
{
  struct Case
  {
    const char* word;
    int levelBefore;
    bool colourFlag;
    const char* text;
    int levelAfter;
    bool spacing;
    bool pending;
  } cases[] = {
    {"+++i", 0, false, "   ", 3, true, false},
    {"-i", 3, false, "  ", 2, true, false},
    {"-", 0, false, "", 0, false, false},
    {"i", 0, false, "", 0, false, false},
    {"d", 2, false, "", 2, false, false},
    {"snt", 0, false, " \n\t", 0, true, false},
    {"r", 0, false, "{31}", 0, false, true},
    {"!B", 0, false, "{1}{44}", 0, false, true},
    {"o", 0, false, "{0}", 0, false, false},
    // Under PF_COLOR the attribute characters give way to the printer's
    // own colouring; spacing and indentation still act.
    {"rs", 0, true, " ", 0, true, false},
    {"o+i", 0, true, " ", 1, true, false},
  };
  for (const Case& c : cases)
    {
      // Each case sets all three inputs itself, because the previous word may have moved the level
      // or left an attribute pending.
      PrintState::formatIndentLevel = c.levelBefore;
      PrintState::attributesPending = false;
      setFlag(PrintState::PF_COLOR, c.colourFlag);
      std::ostringstream s;
      // The result tells whether the word wrote any white space; escapes do not count.
      EXPECT_EQ(applyFormatWord(s, Token::encode(c.word)), c.spacing) << c.word;
      EXPECT_EQ(readable(s.str()), c.text) << c.word;
      EXPECT_EQ(PrintState::formatIndentLevel, c.levelAfter) << c.word;
      EXPECT_EQ(PrintState::attributesPending, c.pending) << c.word;
    }
}

// The colour goes by the combination of flags, not by one flag: an identity turns the 31 of ASSOC
// with COMM into 35, and IDEM with ASSOC gives 32 but with COMM gives 34. Flags outside these
// axioms, such as ITER and MEMO, give no colour.
TEST_F(FormatAndColourTest, OperatorColor)
{
  struct Case
  {
    unsigned flags;
    const char* colour;
  } cases[] = {
    {SymbolType::ASSOC | SymbolType::COMM | SymbolType::LEFT_ID, "{35}"},
    {SymbolType::ASSOC | SymbolType::COMM, "{31}"},
    {SymbolType::ASSOC | SymbolType::RIGHT_ID, "{36}"},
    {SymbolType::ASSOC | SymbolType::IDEM, "{32}"},
    {SymbolType::COMM | SymbolType::IDEM, "{34}"},
    {SymbolType::IDEM, "{33}"},
    {SymbolType::LEFT_ID, "{33}"},
    {SymbolType::ITER | SymbolType::MEMO, nullptr},
  };
  for (const Case& c : cases)
    {
      SymbolType type;
      type.setFlags(c.flags);
      // Without PF_COLOR there is no colour for any type. This holds for each turn of the loop
      // because the flag is cleared again at its end.
      EXPECT_EQ(operatorColor(type), nullptr) << c.flags;
      setFlag(PrintState::PF_COLOR, true);
      const char* colour = operatorColor(type);
      // A null colour must be kept away from readable, which would build a std::string from it.
      if (c.colour == nullptr)
        EXPECT_EQ(colour, nullptr) << c.flags;
      else
        EXPECT_EQ(readable(colour), c.colour) << c.flags;
      setFlag(PrintState::PF_COLOR, false);
    }
}

TEST_F(FormatAndColourTest, FormatsAndColoursInTerms)
{
  sort("N");
  module->closeSortSet();
  Symbol* a = op("a", {"N"});
  Symbol* b = op("b", {"N"});
  // A format has one word more than the name has tokens: one before each token, counting the
  // argument places, and one after the last. For _&_ that makes four.
  Symbol* spaced = op("_&_", {"N", "N", "N"}, Decl{.format = words({"s", "d", "d", "d"})});
  // Nested blocks share one level. The outer "++ni" goes to 2 and the inner one to 4, where a is
  // written; the inner "-ni" then returns to 3 and the outer to 2, hence the three and two blanks
  // before the two ends.
  Symbol* block = op("begin_end", {"N", "N"}, Decl{.format = words({"d", "++ni", "-ni", "d"})});
  Symbol* red = op("red", {"N"}, Decl{.format = words({"r", "o"})});
  Symbol* comm = op("_+_", {"N", "N", "N"}, Decl{.flags = SymbolType::COMM});
  Symbol* g = op("g", {"N", "N", "N"}, Decl{.flags = SymbolType::IDEM});
  module->closeSignature();

  struct Case
  {
    const char* what;
    Term* term;
    unsigned on;
    unsigned off;
    bool colours;
    const char* expected;
  } cases[] = {
    {"blank before the first argument", t(spaced, {t(a), t(b)}), 0, 0, false, " a & b"},
    {"formats off", t(spaced, {t(a), t(b)}), 0, PrintState::PF_FORMAT, false, "a & b"},
    {"indentation carries over", t(block, {t(block, {t(a)})}), 0, 0, false, "begin\n  begin\n    a\n   end\n  end"},
    // The attribute left on is reset after the term.
    {"prefix format with attributes", t(red), 0, 0, true, "{31}red{0}{0}"},
    {"empty escapes with colours off", t(red), 0, 0, false, "red"},
    {"operator colours", t(comm, {t(a), t(g, {t(b), t(a)})}), PrintState::PF_COLOR, 0, true, "a {34}+{0} {33}g{0}(b, a)"},
    {"format colour skipped under PF_COLOR", t(red), PrintState::PF_COLOR, 0, true, "red"},
  };
  for (const Case& c : cases)
    {
      // The flags are built afresh from the defaults, so no case inherits those of the one before.
      printFlags = (PrintState::DEFAULT_PRINT_FLAGS | c.on) & ~c.off;
      TermAttribute::colourEnabled = c.colours;
      EXPECT_EQ(readable(print(c.term)), c.expected) << c.what;
      // Whatever the term's format switched on, printing must not leave it pending for the next
      // term.
      EXPECT_FALSE(PrintState::attributesPending) << c.what;
    }
}
