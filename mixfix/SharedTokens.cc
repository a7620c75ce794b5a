// Interning the keywords.
#include "mixfix/SharedTokens.hh"

#include "foundation/Token.hh"

// Defines the storage for the keyword codes and fills it from one table that pairs the address of
// each code with its spelling. Until initialize() has run, every code is 0 and they cannot be told
// apart, so it has to run before any token is compared with a keyword. A new keyword needs a
// declaration in the class, a definition here, a row in the table and a higher NR_KEYWORDS.
int SharedTokens::leftParen = 0;
int SharedTokens::rightParen = 0;
int SharedTokens::leftBracket = 0;
int SharedTokens::rightBracket = 0;
int SharedTokens::leftBrace = 0;
int SharedTokens::rightBrace = 0;
int SharedTokens::comma = 0;
int SharedTokens::underscore = 0;
int SharedTokens::dot = 0;
int SharedTokens::equalsSign = 0;
int SharedTokens::assignSign = 0;
int SharedTokens::rewriteArrow = 0;
// Each search arrow is one token with a code of its own: "=>1" is not read as "=>" followed by
// "1", so a test for rewriteArrow does not match it.
int SharedTokens::arrowOne = 0;
int SharedTokens::arrowPlus = 0;
int SharedTokens::arrowStar = 0;
int SharedTokens::arrowBang = 0;
// The short form is a single token, while the long form is the two tokens "such" and "that", which
// have to be compared one after the other.
int SharedTokens::suchThatShort = 0;
int SharedTokens::suchToken = 0;
int SharedTokens::thatToken = 0;
int SharedTokens::mbToken = 0;
int SharedTokens::cmbToken = 0;
int SharedTokens::eqToken = 0;
int SharedTokens::ceqToken = 0;
int SharedTokens::rlToken = 0;
int SharedTokens::crlToken = 0;
// This has a code different from that of "ceq", so code that accepts both spellings must test
// both.
int SharedTokens::cqToken = 0;
int SharedTokens::ifToken = 0;
int SharedTokens::colon = 0;
int SharedTokens::colon2 = 0;
int SharedTokens::conjunction = 0;
int SharedTokens::labelToken = 0;
int SharedTokens::metadataToken = 0;
int SharedTokens::nonexecToken = 0;
// The long and the short spelling are interned separately and have different codes; nothing here
// makes one stand for the other.
int SharedTokens::otherwiseToken = 0;
int SharedTokens::owiseToken = 0;
int SharedTokens::variantToken = 0;
int SharedTokens::printToken = 0;
int SharedTokens::lessThan = 0;
int SharedTokens::hookArrow = 0;
int SharedTokens::thToken = 0;
int SharedTokens::fthToken = 0;
int SharedTokens::modToken = 0;
int SharedTokens::fmodToken = 0;
int SharedTokens::smodToken = 0;
int SharedTokens::omodToken = 0;
int SharedTokens::objToken = 0;
int SharedTokens::endthToken = 0;
int SharedTokens::endfthToken = 0;
int SharedTokens::endmToken = 0;
int SharedTokens::endfmToken = 0;
int SharedTokens::endsmToken = 0;
int SharedTokens::endomToken = 0;
int SharedTokens::endoToken = 0;
int SharedTokens::jboToken = 0;
// Each import mode has a short and a long spelling with separate codes, so a test for a mode has
// to look at both, as with "pr" and "protecting".
int SharedTokens::prToken = 0;
int SharedTokens::protectingToken = 0;
int SharedTokens::exToken = 0;
int SharedTokens::extendingToken = 0;
int SharedTokens::incToken = 0;
int SharedTokens::includingToken = 0;
int SharedTokens::usToken = 0;
int SharedTokens::usingToken = 0;
int SharedTokens::failToken = 0;
int SharedTokens::idleToken = 0;
int SharedTokens::allToken = 0;
int SharedTokens::topToken = 0;
int SharedTokens::notToken = 0;
int SharedTokens::testToken = 0;
int SharedTokens::tryToken = 0;
int SharedTokens::semicolon = 0;
int SharedTokens::pipe = 0;
int SharedTokens::plus = 0;
// This is the lone "*"; the one in "=>*" belongs to arrowStar and has another code.
int SharedTokens::star = 0;
int SharedTokens::bang = 0;
int SharedTokens::question = 0;
int SharedTokens::matchArrow = 0;
int SharedTokens::unifyArrow = 0;
int SharedTokens::bindArrow = 0;
int SharedTokens::orElseToken = 0;
int SharedTokens::matchToken = 0;
int SharedTokens::xmatchToken = 0;
int SharedTokens::amatchToken = 0;
int SharedTokens::irreducibleToken = 0;
int SharedTokens::bubbleToken = 0;
int SharedTokens::excludeToken = 0;
int SharedTokens::qidSymbolToken = 0;
int SharedTokens::nilQidListSymbolToken = 0;
int SharedTokens::qidListSymbolToken = 0;
// These spellings contain blanks, so they can share the code space with real tokens and not
// collide with one. The spelling, blanks included, is what identifies the code.
int SharedTokens::smallNatToken = 0;
int SharedTokens::zeroToken = 0;
int SharedTokens::smallNegToken = 0;
int SharedTokens::rationalToken = 0;
int SharedTokens::floatToken = 0;
int SharedTokens::quotedIdentifierToken = 0;
int SharedTokens::stringToken = 0;
int SharedTokens::endsInColonToken = 0;

// Goes through the table in order and stores the code of each spelling in the member its row
// points to.
void
SharedTokens::initialize()
{
  // The first row sets leftParen, so a nonzero value means an earlier call has been here. This
  // relies on "(" getting a code other than 0.
  if (leftParen != 0)
    return;
  struct Keyword
  {
    // Points to the static member that receives the code.
    int* code;
    const char* text;
  };
  // The explicit size ties the table to NR_KEYWORDS. A row too many does not compile, but a row
  // too few does: the missing rows are filled with null pointers, and the loop below would write
  // through them. Keep the constant equal to the number of rows.
  static const Keyword keywords[NR_KEYWORDS] = {
    {&leftParen, "("},
    {&rightParen, ")"},
    {&leftBracket, "["},
    {&rightBracket, "]"},
    {&leftBrace, "{"},
    {&rightBrace, "}"},
    {&comma, ","},
    {&underscore, "_"},
    {&dot, "."},
    {&equalsSign, "="},
    {&assignSign, ":="},
    {&rewriteArrow, "=>"},
    {&arrowOne, "=>1"},
    {&arrowPlus, "=>+"},
    {&arrowStar, "=>*"},
    {&arrowBang, "=>!"},
    {&suchThatShort, "s.t."},
    {&suchToken, "such"},
    {&thatToken, "that"},
    {&mbToken, "mb"},
    {&cmbToken, "cmb"},
    {&eqToken, "eq"},
    {&ceqToken, "ceq"},
    {&rlToken, "rl"},
    {&crlToken, "crl"},
    {&cqToken, "cq"},
    {&ifToken, "if"},
    {&colon, ":"},
    {&colon2, "::"},
    {&conjunction, "/\\"},
    {&labelToken, "label"},
    {&metadataToken, "metadata"},
    {&nonexecToken, "nonexec"},
    {&otherwiseToken, "otherwise"},
    {&owiseToken, "owise"},
    {&variantToken, "variant"},
    {&printToken, "print"},
    {&lessThan, "<"},
    {&hookArrow, "~>"},
    {&thToken, "th"},
    {&fthToken, "fth"},
    {&modToken, "mod"},
    {&fmodToken, "fmod"},
    {&smodToken, "smod"},
    {&omodToken, "omod"},
    {&objToken, "obj"},
    {&endthToken, "endth"},
    {&endfthToken, "endfth"},
    {&endmToken, "endm"},
    {&endfmToken, "endfm"},
    {&endsmToken, "endsm"},
    {&endomToken, "endom"},
    {&endoToken, "endo"},
    {&jboToken, "jbo"},
    {&prToken, "pr"},
    {&protectingToken, "protecting"},
    {&exToken, "ex"},
    {&extendingToken, "extending"},
    {&incToken, "inc"},
    {&includingToken, "including"},
    {&usToken, "us"},
    {&usingToken, "using"},
    {&failToken, "fail"},
    {&idleToken, "idle"},
    {&allToken, "all"},
    {&topToken, "top"},
    {&notToken, "not"},
    {&testToken, "test"},
    {&tryToken, "try"},
    {&semicolon, ";"},
    {&pipe, "|"},
    {&plus, "+"},
    {&star, "*"},
    {&bang, "!"},
    {&question, "?"},
    {&matchArrow, "<=?"},
    {&unifyArrow, "=?"},
    {&bindArrow, "<-"},
    {&orElseToken, "or-else"},
    {&matchToken, "match"},
    {&xmatchToken, "xmatch"},
    {&amatchToken, "amatch"},
    {&irreducibleToken, "irreducible"},
    {&bubbleToken, "Bubble"},
    {&excludeToken, "Exclude"},
    {&qidSymbolToken, "qidSymbol"},
    {&nilQidListSymbolToken, "nilQidListSymbol"},
    {&qidListSymbolToken, "qidListSymbol"},
    {&smallNatToken, "[ SMALL_NAT ]"},
    {&zeroToken, "[ ZERO ]"},
    {&smallNegToken, "[ SMALL_NEG ]"},
    {&rationalToken, "[ RATIONAL ]"},
    {&floatToken, "[ FLOAT ]"},
    {&quotedIdentifierToken, "[ QUOTED_IDENTIFIER ]"},
    {&stringToken, "[ STRING ]"},
    {&endsInColonToken, "[ ENDS_IN_COLON ]"},
  };
  // The table order is the order of interning, so moving a row can change the numbers that newly
  // interned keywords get.
  for (const Keyword& k : keywords)
    *k.code = Token::encode(k.text);
}
