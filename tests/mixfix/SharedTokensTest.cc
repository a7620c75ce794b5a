// Keyword codes.
#include <set>

#include <gtest/gtest.h>

#include "foundation/Token.hh"
#include "mixfix/SharedTokens.hh"

// Checks the keyword codes in the static members of SharedTokens against the codes that Token
// gives for the same texts. The members are read after initialize has run, so each test calls it
// first. Calling it again has to leave the codes as they were, since other code may hold copies of
// them.
TEST(SharedTokensTest, KeywordsAreInternedOnceWithTheirTexts)
{
  SharedTokens::initialize();
  int paren = SharedTokens::leftParen;
  int conjunction = SharedTokens::conjunction;
  SharedTokens::initialize();
  EXPECT_EQ(SharedTokens::leftParen, paren);
  EXPECT_EQ(SharedTokens::conjunction, conjunction);

  // The table copies the codes, so it is built after initialize. The texts are C++ literals: "/\\"
  // stands for the two characters / and \.
  struct Case
  {
    int code;
    const char* text;
  } cases[] = {
    {SharedTokens::leftParen, "("},
    {SharedTokens::underscore, "_"},
    {SharedTokens::conjunction, "/\\"},
    {SharedTokens::arrowBang, "=>!"},
    {SharedTokens::suchThatShort, "s.t."},
    {SharedTokens::jboToken, "jbo"},
    {SharedTokens::orElseToken, "or-else"},
    {SharedTokens::nilQidListSymbolToken, "nilQidListSymbol"},
    {SharedTokens::endsInColonToken, "[ ENDS_IN_COLON ]"},
  };
  for (const Case& c : cases)
    {
      // A keyword used as an operator name has the keyword's code.
      EXPECT_EQ(Token::encode(c.text), c.code) << c.text;
      // This is the way back, from code to text; it compares characters, not pointers.
      EXPECT_STREQ(Token::name(c.code), c.text);
    }
}

TEST(SharedTokensTest, EveryKeywordHasItsOwnCode)
{
  SharedTokens::initialize();
  std::set<int> codes = {
    SharedTokens::leftParen,    SharedTokens::rightParen,   SharedTokens::leftBracket, SharedTokens::rightBracket,
    SharedTokens::leftBrace,    SharedTokens::rightBrace,   SharedTokens::comma,       SharedTokens::underscore,
    SharedTokens::dot,          SharedTokens::equalsSign,   SharedTokens::assignSign,  SharedTokens::rewriteArrow,
    SharedTokens::matchArrow,   SharedTokens::unifyArrow,   SharedTokens::bindArrow,   SharedTokens::colon,
    SharedTokens::colon2,       SharedTokens::smallNatToken, SharedTokens::zeroToken,  SharedTokens::stringToken,
  };
  // The set drops duplicates, so two keywords with one code would leave fewer than the twenty
  // entries listed.
  EXPECT_EQ(codes.size(), 20u);
}
