// The token codes of the keywords and punctuation marks of the module
// language, statements, attributes, conditions, search commands and
// strategy expressions, interned once per process so that comparing a token
// with a keyword is one integer comparison. Modules and pre-modules derive
// from this class for unqualified access to the codes.
#ifndef QUIVE_MIXFIX_SHARED_TOKENS_HH
#define QUIVE_MIXFIX_SHARED_TOKENS_HH

class SharedTokens
{
public:
  static constexpr int NR_KEYWORDS = 96;

  // Interns every keyword, in a fixed order; nothing once done.
  static void initialize();

  // Punctuation.
  static int leftParen;  // "("
  static int rightParen;  // ")"
  static int leftBracket;  // "["
  static int rightBracket;  // "]"
  static int leftBrace;  // "{"
  static int rightBrace;  // "}"
  static int comma;  // ","
  static int underscore;  // "_"

  // Condition and command symbols.
  static int dot;  // "."
  static int equalsSign;  // "="
  static int assignSign;  // ":="
  static int rewriteArrow;  // "=>"

  // Search arrows and search-condition words.
  static int arrowOne;  // "=>1"
  static int arrowPlus;  // "=>+"
  static int arrowStar;  // "=>*"
  static int arrowBang;  // "=>!"
  static int suchThatShort;  // "s.t."
  static int suchToken;  // "such"
  static int thatToken;  // "that"

  // Statement keywords.
  static int mbToken;  // "mb"
  static int cmbToken;  // "cmb"
  static int eqToken;  // "eq"
  static int ceqToken;  // "ceq"
  static int rlToken;  // "rl"
  static int crlToken;  // "crl"
  static int cqToken;  // "cq"
  static int ifToken;  // "if"

  // Separators.
  static int colon;  // ":"
  static int colon2;  // "::"
  static int conjunction;  // "/\"

  // Statement attributes.
  static int labelToken;  // "label"
  static int metadataToken;  // "metadata"
  static int nonexecToken;  // "nonexec"
  static int otherwiseToken;  // "otherwise"
  static int owiseToken;  // "owise"
  static int variantToken;  // "variant"
  static int printToken;  // "print"

  // Subsort separator and op-hook arrow.
  static int lessThan;  // "<"
  static int hookArrow;  // "~>"

  // Module-type keywords.
  static int thToken;  // "th"
  static int fthToken;  // "fth"
  static int modToken;  // "mod"
  static int fmodToken;  // "fmod"
  static int smodToken;  // "smod"
  static int omodToken;  // "omod"
  static int objToken;  // "obj"

  // Module-end keywords.
  static int endthToken;  // "endth"
  static int endfthToken;  // "endfth"
  static int endmToken;  // "endm"
  static int endfmToken;  // "endfm"
  static int endsmToken;  // "endsm"
  static int endomToken;  // "endom"
  static int endoToken;  // "endo"
  static int jboToken;  // "jbo"

  // Import modes.
  static int prToken;  // "pr"
  static int protectingToken;  // "protecting"
  static int exToken;  // "ex"
  static int extendingToken;  // "extending"
  static int incToken;  // "inc"
  static int includingToken;  // "including"
  static int usToken;  // "us"
  static int usingToken;  // "using"

  // Strategy-expression words and symbols.
  static int failToken;  // "fail"
  static int idleToken;  // "idle"
  static int allToken;  // "all"
  static int topToken;  // "top"
  static int notToken;  // "not"
  static int testToken;  // "test"
  static int tryToken;  // "try"
  static int semicolon;  // ";"
  static int pipe;  // "|"
  static int plus;  // "+"
  static int star;  // "*"
  static int bang;  // "!"
  static int question;  // "?"

  // Condition and strategy symbols.
  static int matchArrow;  // "<=?"
  static int unifyArrow;  // "=?"
  static int bindArrow;  // "<-"
  static int orElseToken;  // "or-else"
  static int matchToken;  // "match"
  static int xmatchToken;  // "xmatch"
  static int amatchToken;  // "amatch"
  static int irreducibleToken;  // "irreducible"

  // Bubble hook names.
  static int bubbleToken;  // "Bubble"
  static int excludeToken;  // "Exclude"
  static int qidSymbolToken;  // "qidSymbol"
  static int nilQidListSymbolToken;  // "nilQidListSymbol"
  static int qidListSymbolToken;  // "qidListSymbol"

  // Pseudo-terminals for classes of built-in constants (no source token has blanks).
  static int smallNatToken;  // "[ SMALL_NAT ]"
  static int zeroToken;  // "[ ZERO ]"
  static int smallNegToken;  // "[ SMALL_NEG ]"
  static int rationalToken;  // "[ RATIONAL ]"
  static int floatToken;  // "[ FLOAT ]"
  static int quotedIdentifierToken;  // "[ QUOTED_IDENTIFIER ]"
  static int stringToken;  // "[ STRING ]"
  static int endsInColonToken;  // "[ ENDS_IN_COLON ]"
};

#endif
