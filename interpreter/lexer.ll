/*
 * The lexer of the command and module language.
 *
 * A longest-match scanner with eleven start conditions. Most of the
 * language never becomes grammar symbols: terms, statements, operator names
 * and module expressions are gathered as bubbles of tokens until a
 * terminator the grammar chose (see Lexer.hh), and parsed later by the
 * module's own term parser. A token that may end a bubble is held back as
 * the pending token while the scanner looks at what follows it.
 *
 * Every input (standard input and each open file) has its own buffer; the
 * include machinery at the end of this file switches between them.
 */

%option noyywrap stack nounput noyy_top_state

%{
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include <unistd.h>

#include "foundation/Diagnostics.hh"
#include "foundation/LineNumber.hh"
#include "foundation/Token.hh"
#include "interpreter/CommandLoop.hh"
#include "interpreter/DirectoryStack.hh"
#include "interpreter/FileTable.hh"
#include "interpreter/Lexer.hh"
#include "interpreter/SignalHandlers.hh"
#include "interpreter/SourceFiles.hh"
#include "interpreter/TerminalIo.hh"
#include "commandGrammar.hh"

int lineNumber = 1;
Vector<Token> lexerBubble;

namespace
{
// Bubble state.
unsigned stopFlags = 0;
int parenthesisDepth = 0;
int minimumLength = 0;
Token pendingToken;
int pendingCode = 0;

// Text of file names, rest-of-line arguments and latex attributes.
std::string stringBuffer;
int latexParenthesisDepth = 0;
int latexBraceDepth = 0;

// Input state.
bool missingNewline = false;
bool endOfInputSeen = false;
bool standardInputInteractive = false;

int readInput(char* buffer, int maxSize);
void eatComment(bool parenthesisAllowed, bool echo);
// Each input's scanner buffer, before it grows for a long token.
constexpr int bufferSize = 16384;
}

#define YY_INPUT(buffer, result, maxSize) ((result) = readInput((buffer), static_cast<int>(maxSize)))
// readInput decides how much to ask for; the scanner's own cap would keep
// a long token's refills small (see readInput).
#define YY_READ_BUF_SIZE (1 << 30)

// The scanner proper; yylex() wraps it to remember where the tokens it
// hands to the grammar were read.
#define YY_DECL static int scanToken()
static int scanToken();
namespace
{
int currentTokenLine = 1;
int previousTokenLine = 1;
}

// Every token handed to the grammar carries its text and line.
#define MAKE_TOKEN yylval.yyToken.tokenize(yytext, lineNumber)
#define RETURN_TOKEN(code) do { MAKE_TOKEN; return (code); } while (false)

namespace
{
bool
terminatorCounts()
{
  return parenthesisDepth == 0 && lexerBubble.length() >= minimumLength;
}

// A one-character terminator of the bubble that is returned to the grammar.
bool
stopsAt(unsigned flag)
{
  return (stopFlags & flag) != 0 && terminatorCounts();
}

void
keepInBubble()
{
  Token t;
  t.tokenize(yytext, lineNumber);
  lexerBubble.append(t);
}

// Lines continued inside string literals of a token that is dropped.
void
countContinuationLines()
{
  for (int i = 0; i < yyleng; ++i)
    {
      if (yytext[i] == '\n')
        ++lineNumber;
    }
}

bool
endsInDot()
{
  return yyleng > 1 && yytext[yyleng - 1] == '.';
}

// A control character is shown as a backslash and three octal digits:
// written as it is, it could drive the terminal.
void
skipped(char c)
{
  char text[5] = {c, '\0'};
  unsigned char u = static_cast<unsigned char>(c);
  if (u < ' ' || u == 127)
    std::snprintf(text, sizeof(text), "\\%03o", u);
  IssueWarning(LineNumber(lineNumber) << ": skipped: " << quoted(text));
}
}
%}

normalChar   [^\x00-\x20\x7f()\[\]{},\"`]
special      [()\[\]{},]
stringChar   ([^\"\\\n]|\\[^\n]|\\\n)
string       \"{stringChar}*\"
normalRun    {normalChar}+(`{normalChar}+)*
token        ({normalRun}|`{special}|{string})+
commentRun   ("---"|"***")({string}|`{special}|[^ \t\n\r\f\v()\[\]{},\"])*
echoMarker   ("--->"|"***>")
commentStart ("---"|"***")

attributeKeyword  ("id:"|"identity:"|"msg"|"message"|"obj"|"object"|"comm"|"commutative"|"ctor"|"constructor"|"idem"|"idempotent"|"iter"|"iterated"|"left"|"right"|"memo"|"poly"|"polymorphic"|"prec"|"precedence"|"assoc"|"associative"|"ditto"|"latex"|"strat"|"strategy"|"config"|"configuration"|"format"|"frozen"|"gather"|"special"|"metadata")
declarationKeyword ("cq"|"eq"|"ex"|"mb"|"op"|"pr"|"rl"|"us"|"ceq"|"cmb"|"crl"|"inc"|"jbo"|"msg"|"ops"|"var"|"endm"|"endo"|"endv"|"msgs"|"sort"|"vars"|"class"|"endfm"|"endom"|"endsm"|"endth"|"sorts"|"using"|"endfth"|"classes"|"subsort"|"subclass"|"subsorts"|"extending"|"including"|"protecting"|"subclasses")

%x COMMAND_START DECLARATION COMMAND_ARGUMENTS DOT_LOOKAHEAD BUBBLE STATEMENT_END_CHECK COMMAND_END_CHECK
%x FILE_NAME QUOTED_FILE_NAME REST_OF_LINE LATEX_TEXT

%%
  // After an interrupt nothing more is read.
  if (interrupted)
    yyterminate();

 /* Is the token ending in a period the end of the command? */
<DOT_LOOKAHEAD>[ \t]*(\n|{commentStart}) {
  yyless(0);
  BEGIN(COMMAND_ARGUMENTS);
  yylval.yyToken = pendingToken;
  return ENDS_IN_DOT;
}
<DOT_LOOKAHEAD>.|\n {
  yyless(0);
  BEGIN(COMMAND_ARGUMENTS);
  yylval.yyToken = pendingToken;
  return IDENTIFIER;
}

 /*
  * A period at the end of its line ends the command. So does one followed
  * by a comment: the comment runs to the end of the line.
  */
<COMMAND_END_CHECK>\n|{commentRun} {
  yyless(0);
  yy_pop_state();
  yylval.yyToken = pendingToken;
  return pendingCode;
}
<COMMAND_END_CHECK>{echoMarker}/[ \t\r\n] {
  yyless(0);
  yy_pop_state();
  yylval.yyToken = pendingToken;
  return pendingCode;
}

 /* Comments and white space, shared by the token-reading conditions. */
<COMMAND_START,DECLARATION,COMMAND_ARGUMENTS,BUBBLE,STATEMENT_END_CHECK,COMMAND_END_CHECK>{
{echoMarker}/[ \t\r\n] {
  bool echo = fileTable.printSeparatorIfReadingFile();
  if (echo)
    std::cout << yytext;
  eatComment(true, echo);
}
{commentRun} {
  yyless(3);
  eatComment(true, false);
}
[ \t\r]+ ;
\n|\f ++lineNumber;
}

<COMMAND_START>{
"memo"                        RETURN_TOKEN(KW_MEMO);
"format"                      RETURN_TOKEN(KW_FORMAT);
"in"                          RETURN_TOKEN(KW_IN);
"th"|"fth"|"mod"|"obj"|"fmod"|"smod" RETURN_TOKEN(KW_MOD);
"omod"                        RETURN_TOKEN(KW_OMOD);
"view"                        RETURN_TOKEN(KW_VIEW);
"load"                        RETURN_TOKEN(KW_LOAD);
"pwd"                         RETURN_TOKEN(KW_PWD);
"cd"                          RETURN_TOKEN(KW_CD);
"pushd"                       RETURN_TOKEN(KW_PUSHD);
"popd"                        RETURN_TOKEN(KW_POPD);
"ls"                          RETURN_TOKEN(KW_LS);
"q"|"quit"                    RETURN_TOKEN(KW_QUIT);
"eof"                         RETURN_TOKEN(KW_EOF);
"parse"                       RETURN_TOKEN(KW_PARSE);
"norm"|"normalize"            RETURN_TOKEN(KW_NORMALIZE);
"red"|"reduce"                RETURN_TOKEN(KW_REDUCE);
"cred"|"creduce"              RETURN_TOKEN(KW_CREDUCE);
"sred"|"sreduce"              RETURN_TOKEN(KW_SREDUCE);
"rew"|"rewrite"               RETURN_TOKEN(KW_REWRITE);
"erew"|"erewrite"             RETURN_TOKEN(KW_EREWRITE);
"frew"|"frewrite"             RETURN_TOKEN(KW_FREWRITE);
"srew"|"srewrite"             RETURN_TOKEN(KW_SREWRITE);
"check"                       RETURN_TOKEN(KW_CHECK);
"loop"                        RETURN_TOKEN(KW_LOOP);
"cont"|"continue"             RETURN_TOKEN(KW_CONTINUE);
"nar"|"narrow"                RETURN_TOKEN(KW_NARROW);
"xg-narrow"                   RETURN_TOKEN(KW_XG_NARROW);
"get"                         RETURN_TOKEN(KW_GET);
"variants"                    RETURN_TOKEN(KW_VARIANTS);
"variant"                     RETURN_TOKEN(KW_VARIANT);
"match"                       RETURN_TOKEN(KW_MATCH);
"xmatch"                      RETURN_TOKEN(KW_XMATCH);
"search"                      RETURN_TOKEN(KW_SEARCH);
"unify"                       RETURN_TOKEN(KW_UNIFY);
"set"                         RETURN_TOKEN(KW_SET);
"show"                        RETURN_TOKEN(KW_SHOW);
"on"                          RETURN_TOKEN(KW_ON);
"off"                         RETURN_TOKEN(KW_OFF);
"trace"                       RETURN_TOKEN(KW_TRACE);
"advise"|"advisory"|"advisories" RETURN_TOKEN(KW_ADVISE);
"verbose"                     RETURN_TOKEN(KW_VERBOSE);
"do"                          RETURN_TOKEN(KW_DO);
"clear"                       RETURN_TOKEN(KW_CLEAR);
"body"                        RETURN_TOKEN(KW_BODY);
"builtin"                     RETURN_TOKEN(KW_BUILTIN);
"whole"                       RETURN_TOKEN(KW_WHOLE);
"select"                      RETURN_TOKEN(KW_SELECT);
"deselect"                    RETURN_TOKEN(KW_DESELECT);
"conceal"                     RETURN_TOKEN(KW_CONCEAL);
"reveal"                      RETURN_TOKEN(KW_REVEAL);
"cond"|"condition"            RETURN_TOKEN(KW_CONDITION);
"subst"|"substitution"        RETURN_TOKEN(KW_SUBSTITUTION);
"print"                       RETURN_TOKEN(KW_PRINT);
"attr"|"attribute"            RETURN_TOKEN(KW_ATTRIBUTE);
"newline"                     RETURN_TOKEN(KW_NEWLINE);
"color"                       RETURN_TOKEN(KW_COLOR);
"graph"                       RETURN_TOKEN(KW_GRAPH);
"mixfix"                      RETURN_TOKEN(KW_MIXFIX);
"flat"|"flattened"            RETURN_TOKEN(KW_FLAT);
"with"                        RETURN_TOKEN(KW_WITH);
"paren"|"parens"|"parentheses" RETURN_TOKEN(KW_PARENS);
"alias"|"aliases"             RETURN_TOKEN(KW_ALIASES);
"gc"                          RETURN_TOKEN(KW_GC);
"time"                        RETURN_TOKEN(KW_TIME);
"stats"                       RETURN_TOKEN(KW_STATS);
"timing"                      RETURN_TOKEN(KW_TIMING);
"cmd"|"command"               RETURN_TOKEN(KW_COMMAND);
"all"                         RETURN_TOKEN(KW_ALL);
"modules"                     RETURN_TOKEN(KW_MODULES);
"module"                      RETURN_TOKEN(KW_MODULE);
"views"                       RETURN_TOKEN(KW_VIEWS);
"sort"|"sorts"                RETURN_TOKEN(KW_SORT);
"op"|"ops"                    RETURN_TOKEN(KW_OP);
"var"|"vars"                  RETURN_TOKEN(KW_VAR);
"mb"|"mbs"                    RETURN_TOKEN(KW_MB);
"eq"|"eqs"                    RETURN_TOKEN(KW_EQ);
"rl"|"rls"|"rule"|"rules"     RETURN_TOKEN(KW_RL);
"summary"                     RETURN_TOKEN(KW_SUMMARY);
"kinds"|"components"          RETURN_TOKEN(KW_KINDS);
"compile"|"compiler"          RETURN_TOKEN(KW_COMPILE);
"count"                       RETURN_TOKEN(KW_COUNT);
"protect"                     RETURN_TOKEN(KW_PROTECT);
"extend"                      RETURN_TOKEN(KW_EXTEND);
"include"                     RETURN_TOKEN(KW_INCLUDE);
"exclude"                     RETURN_TOKEN(KW_EXCLUDE);
"debug"                       RETURN_TOKEN(KW_DEBUG);
"irredundant"                 RETURN_TOKEN(KW_IRREDUNDANT);
"resume"                      RETURN_TOKEN(KW_RESUME);
"abort"                       RETURN_TOKEN(KW_ABORT);
"step"                        RETURN_TOKEN(KW_STEP);
"where"                       RETURN_TOKEN(KW_WHERE);
"dump"                        RETURN_TOKEN(KW_DUMP);
"break"                       RETURN_TOKEN(KW_BREAK);
"breakdown"                   RETURN_TOKEN(KW_BREAKDOWN);
"path"                        RETURN_TOKEN(KW_PATH);
"label"|"labels"              RETURN_TOKEN(KW_LABEL);
"profile"                     RETURN_TOKEN(KW_PROFILE);
"number"                      RETURN_TOKEN(KW_NUMBER);
"rat"|"rational"              RETURN_TOKEN(KW_RAT);
"test"                        RETURN_TOKEN(KW_TEST);
"smt-search"                  RETURN_TOKEN(KW_SMT_SEARCH);
[()\.\[\]]                    RETURN_TOKEN(yytext[0]);
0|[1-9][0-9]* {
  yylval.yyInt64 = Token::codeToInt64(Token::encode(yytext));
  return NUMBER;
}
{token} {
  IssueWarning(LineNumber(lineNumber) << ": skipped unexpected token: " << quoted(yytext));
  countContinuationLines();
}
}

<DECLARATION>{
"memo"                        RETURN_TOKEN(KW_MEMO);
"format"                      RETURN_TOKEN(KW_FORMAT);
"to"                          RETURN_TOKEN(KW_TO);
"from"                        RETURN_TOKEN(KW_FROM);
"label"                       RETURN_TOKEN(KW_LABEL);
"assoc"|"associative"         RETURN_TOKEN(KW_ASSOC);
"comm"|"commutative"          RETURN_TOKEN(KW_COMM);
"id:"|"identity:"             RETURN_TOKEN(KW_ID);
"idem"|"idempotent"           RETURN_TOKEN(KW_IDEM);
"iter"|"iterated"             RETURN_TOKEN(KW_ITER);
"left"                        RETURN_TOKEN(KW_LEFT);
"right"                       RETURN_TOKEN(KW_RIGHT);
"prec"|"precedence"           RETURN_TOKEN(KW_PREC);
"gather"                      RETURN_TOKEN(KW_GATHER);
"metadata"                    RETURN_TOKEN(KW_METADATA);
"strat"|"strategy"            RETURN_TOKEN(KW_STRAT);
"frozen"                      RETURN_TOKEN(KW_FROZEN);
"poly"|"polymorphic"          RETURN_TOKEN(KW_POLY);
"ctor"|"constructor"          RETURN_TOKEN(KW_CTOR);
"latex"                       RETURN_TOKEN(KW_LATEX);
"special"                     RETURN_TOKEN(KW_SPECIAL);
"config"|"configuration"      RETURN_TOKEN(KW_CONFIG);
"obj"|"object"                RETURN_TOKEN(KW_OBJ);
"msg"|"message"               RETURN_TOKEN(KW_MSG);
"ditto"                       RETURN_TOKEN(KW_DITTO);
"id-hook"                     RETURN_TOKEN(KW_ID_HOOK);
"op-hook"                     RETURN_TOKEN(KW_OP_HOOK);
"term-hook"                   RETURN_TOKEN(KW_TERM_HOOK);
"is"                          RETURN_TOKEN(KW_IS);
"if"                          RETURN_TOKEN(KW_IF);
"ex"|"pr"|"us"|"inc"|"using"|"extending"|"including"|"protecting" RETURN_TOKEN(KW_IMPORT);
"sort"|"sorts"                RETURN_TOKEN(KW_SORT);
"subsort"|"subsorts"          RETURN_TOKEN(KW_SUBSORT);
"class"                       RETURN_TOKEN(KW_CLASS);
"subclass"|"subclasses"       RETURN_TOKEN(KW_SUBCLASS);
"op"                          RETURN_TOKEN(KW_OP);
"ops"                         RETURN_TOKEN(KW_OPS);
"msgs"                        RETURN_TOKEN(KW_MSGS);
"var"|"vars"                  RETURN_TOKEN(KW_VAR);
"mb"                          RETURN_TOKEN(KW_MB);
"cmb"                         RETURN_TOKEN(KW_CMB);
"eq"                          RETURN_TOKEN(KW_EQ);
"cq"|"ceq"                    RETURN_TOKEN(KW_CEQ);
"rl"                          RETURN_TOKEN(KW_RL);
"crl"                         RETURN_TOKEN(KW_CRL);
"jbo"|"endm"|"endo"|"endfm"|"endom"|"endsm"|"endth"|"endfth" RETURN_TOKEN(KW_ENDM);
"endv"                        RETURN_TOKEN(KW_ENDV);
"->"                          RETURN_TOKEN(KW_ARROW);
"=>"                          RETURN_TOKEN(KW_ARROW2);
"~>"                          RETURN_TOKEN(KW_PARTIAL);
"::"                          RETURN_TOKEN(KW_COLON2);
[()*+,.:<=\[\]{|}]            RETURN_TOKEN(yytext[0]);
{token} {
  MAKE_TOKEN;
  return endsInDot() ? ENDS_IN_DOT : IDENTIFIER;
}
}

<COMMAND_ARGUMENTS>{
"in"                          RETURN_TOKEN(KW_IN);
[()\[\],:]                    RETURN_TOKEN(yytext[0]);
"."/[ \t]*(\n|\r|{commentStart}) RETURN_TOKEN('.');
"."|"{"|"}"                   RETURN_TOKEN(IDENTIFIER);
[1-9][0-9]*                   RETURN_TOKEN(NUMERIC_ID);
{token} {
  MAKE_TOKEN;
  if (!endsInDot())
    return IDENTIFIER;
  pendingToken = yylval.yyToken;
  BEGIN(DOT_LOOKAHEAD);
}
}

<BUBBLE>{
":" {
  if (stopsAt(STOP_AT_COLON))
    {
      yy_pop_state();
      RETURN_TOKEN(':');
    }
  keepInBubble();
}
"," {
  if (stopsAt(STOP_AT_COMMA))
    {
      yy_pop_state();
      RETURN_TOKEN(',');
    }
  keepInBubble();
}
"[" {
  if (stopsAt(STOP_AT_LEFT_BRACKET))
    {
      yy_pop_state();
      RETURN_TOKEN('[');
    }
  keepInBubble();
}
"]" {
  if (stopsAt(STOP_AT_RIGHT_BRACKET))
    {
      yy_pop_state();
      RETURN_TOKEN(']');
    }
  keepInBubble();
}
"=" {
  if (stopsAt(STOP_AT_EQUALS))
    {
      yy_pop_state();
      RETURN_TOKEN('=');
    }
  keepInBubble();
}
"=>" {
  if (stopsAt(STOP_AT_RULE_ARROW))
    {
      yy_pop_state();
      RETURN_TOKEN(KW_ARROW2);
    }
  keepInBubble();
}
"to" {
  if (stopsAt(STOP_AT_TO))
    {
      yy_pop_state();
      RETURN_TOKEN(KW_TO);
    }
  keepInBubble();
}
"if" {
  if (stopsAt(STOP_AT_IF))
    {
      yy_pop_state();
      RETURN_TOKEN(KW_IF);
    }
  keepInBubble();
}
{attributeKeyword} {
  if (stopsAt(STOP_AT_ATTRIBUTE))
    {
      // The enclosing condition reads the keyword itself.
      yyless(0);
      yy_pop_state();
    }
  else
    keepInBubble();
}
"(" {
  ++parenthesisDepth;
  keepInBubble();
}
")" {
  if (parenthesisDepth > 0)
    {
      --parenthesisDepth;
      keepInBubble();
    }
  else if ((stopFlags & STOP_AT_RIGHT_PAREN) != 0 && lexerBubble.length() >= minimumLength)
    {
      yy_pop_state();
      RETURN_TOKEN(')');
    }
  else
    {
      IssueWarning(LineNumber(lineNumber) << ": mismatched parentheses.");
      keepInBubble();
    }
}
"{"|"}" keepInBubble();
 /*
  * A statement cannot go on past the end of its module: an end keyword
  * outside parentheses means the statement's period is missing. It is
  * supplied, with a warning, and the keyword is read again.
  */
"jbo"|"endm"|"endo"|"endfm"|"endom"|"endsm"|"endth"|"endfth"|"endv" {
  if ((stopFlags & STOP_AT_STATEMENT_END) != 0 && terminatorCounts())
    {
      int line = lexerBubble.empty() ? lineNumber : lexerBubble[lexerBubble.length() - 1].getLineNumber();
      IssueWarning(LineNumber(line) << ": missing period.");
      yyless(0);
      yy_pop_state();
      yylval.yyToken.tokenize(".", line);
      return '.';
    }
  keepInBubble();
}
"." {
  if ((stopFlags & (STOP_AT_STATEMENT_END | STOP_AT_COMMAND_END)) != 0 && terminatorCounts())
    {
      MAKE_TOKEN;
      pendingToken = yylval.yyToken;
      pendingCode = '.';
      BEGIN((stopFlags & STOP_AT_STATEMENT_END) != 0 ? STATEMENT_END_CHECK : COMMAND_END_CHECK);
    }
  else
    keepInBubble();
}
{token} {
  if (endsInDot() && (stopFlags & (STOP_AT_STATEMENT_END | STOP_AT_COMMAND_END)) != 0 &&
      parenthesisDepth == 0 && lexerBubble.length() + 1 >= minimumLength)
    {
      MAKE_TOKEN;
      pendingToken = yylval.yyToken;
      pendingCode = ENDS_IN_DOT;
      BEGIN((stopFlags & STOP_AT_STATEMENT_END) != 0 ? STATEMENT_END_CHECK : COMMAND_END_CHECK);
    }
  else
    keepInBubble();
}
}

<STATEMENT_END_CHECK>{declarationKeyword} {
  yyless(0);
  yy_pop_state();
  yylval.yyToken = pendingToken;
  return pendingCode;
}

 /* The held-back token was not the end after all. */
<STATEMENT_END_CHECK,COMMAND_END_CHECK>{
"." {
  lexerBubble.append(pendingToken);
  MAKE_TOKEN;
  pendingToken = yylval.yyToken;
  pendingCode = '.';
}
{token} {
  lexerBubble.append(pendingToken);
  if (endsInDot())
    {
      MAKE_TOKEN;
      pendingToken = yylval.yyToken;
      pendingCode = ENDS_IN_DOT;
    }
  else
    {
      yyless(0);
      BEGIN(BUBBLE);
    }
}
.|\n {
  lexerBubble.append(pendingToken);
  yyless(0);
  BEGIN(BUBBLE);
}
}

<FILE_NAME>{
[ \t\r] {
  if (!stringBuffer.empty())
    {
      yy_pop_state();
      eatComment(false, fileTable.printSeparatorIfReadingFile());
      yylval.yyString = stringBuffer.c_str();
      return FILE_NAME_STRING;
    }
}
\n|\f {
  ++lineNumber;
  yy_pop_state();
  yylval.yyString = stringBuffer.c_str();
  return FILE_NAME_STRING;
}
\" {
  if (stringBuffer.empty())
    BEGIN(QUOTED_FILE_NAME);
  else
    stringBuffer += '"';
}
\\" "                         stringBuffer += ' ';
\\\"                          stringBuffer += '"';
\\\\|\\                       stringBuffer += '\\';
.                             stringBuffer += yytext[0];
}

<QUOTED_FILE_NAME>{
[\"\t\r] {
  yy_pop_state();
  eatComment(false, fileTable.printSeparatorIfReadingFile());
  yylval.yyString = stringBuffer.c_str();
  return FILE_NAME_STRING;
}
\n|\f {
  ++lineNumber;
  yy_pop_state();
  yylval.yyString = stringBuffer.c_str();
  return FILE_NAME_STRING;
}
.                             stringBuffer += yytext[0];
}

<REST_OF_LINE>[^\n]*\n {
  yyless(yyleng - 1);
  yy_pop_state();
  stringBuffer.assign(yytext, static_cast<std::string::size_type>(yyleng));
  yylval.yyString = stringBuffer.c_str();
  return UNINTERPRETED_STRING;
}

<LATEX_TEXT>{
"(" {
  if (latexBraceDepth == 0)
    ++latexParenthesisDepth;
  stringBuffer += '(';
}
")" {
  if (latexBraceDepth == 0 && --latexParenthesisDepth == 0)
    {
      yyless(0);
      yy_pop_state();
      yylval.yyString = stringBuffer.c_str();
      return LATEX_STRING;
    }
  stringBuffer += ')';
}
"{" {
  ++latexBraceDepth;
  stringBuffer += '{';
}
"}" {
  --latexBraceDepth;
  stringBuffer += '}';
}
\n|\f {
  ++lineNumber;
  stringBuffer += yytext[0];
}
[\"\x00-\x08\x0b\x0d-\x1f\x7f\x80-\xff] {
  // Text that cannot be part of a latex macro: the enclosing condition
  // deals with it.
  yyless(0);
  yy_pop_state();
}
.                             stringBuffer += yytext[0];
}

 /* Characters no token can use. */
<COMMAND_START,DECLARATION,COMMAND_ARGUMENTS,BUBBLE>.|\n skipped(yytext[0]);

<<EOF>> {
  if (interrupted || !handleEof())
    yyterminate();
}

%%

int
yylex()
{
  int code = scanToken();
  previousTokenLine = currentTokenLine;
  currentTokenLine = lineNumber;
  return code;
}

int
lineOfPreviousToken()
{
  return previousTokenLine;
}

namespace
{
/*
 * Input.
 */

int
readInput(char* buffer, int maxSize)
{
  if (interrupted)
    {
      endOfInputSeen = true;
      return 0;
    }
  // At most 8192 characters at a time, except while a token is longer
  // than the buffer: the scanner then doubles the buffer and rescans the
  // token at every refill, and a refill as large as the free half keeps
  // the rescans linear in the token's length.
  int size = maxSize < 8192 || maxSize > bufferSize ? maxSize : 8192;
  int count = terminalIo.getInput(buffer, size, yyin);
  if (interrupted)
    count = 0;
  if (count > 0)
    {
      missingNewline = buffer[count - 1] != '\n';
      endOfInputSeen = false;
      return count;
    }
  if (missingNewline && !interrupted)
    {
      // Every input ends with a newline.
      missingNewline = false;
      buffer[0] = '\n';
      endOfInputSeen = false;
      return 1;
    }
  endOfInputSeen = true;
  return 0;
}

/*
 * Comments: read character by character to the end of the line, or, when
 * the first character after the marker is "(", to the matching ")". Echoed
 * comments are copied to standard output as they are read.
 */
void
eatComment(bool parenthesisAllowed, bool echo)
{
  int depth = 0;
  bool firstCharacter = true;
  int previous = 0;
  for (;;)
    {
      int c = yyinput();
      if (c == 0 && endOfInputSeen)
        return;
      if (c == '\n' || c == '\f')
        {
          ++lineNumber;
          if (depth == 0)
            {
              if (echo)
                std::cout << static_cast<char>(c);
              return;
            }
        }
      else if (c == 0)
        IssueAdvisory(LineNumber(lineNumber) << ": Saw null character in comment.");
      else if (c == ' ' || c == '\t' || c == '\r')
        ;
      else if (c == '(')
        {
          if (parenthesisAllowed && firstCharacter)
            depth = 1;
          else if (depth > 0 && previous != '`')
            ++depth;
          firstCharacter = false;
        }
      else if (c == ')')
        {
          if (depth > 0 && previous != '`' && --depth == 0)
            return;
          firstCharacter = false;
        }
      else
        firstCharacter = false;
      if (echo && c != 0)
        std::cout << static_cast<char>(c);
      previous = c;
    }
}

/*
 * Include files.
 */

constexpr int maxIncludeDepth = 10;

struct SavedInput
{
  YY_BUFFER_STATE buffer;
  int directoryIndex;
  bool missingNewline;
};

SavedInput savedInputs[maxIncludeDepth];
int depth = 0;
int nextCommandLineFile = 0;

bool
openNextCommandLineFile()
{
  while (nextCommandLineFile < commandLineFiles.length())
    {
      const char* name = commandLineFiles[nextCommandLineFile++];
      std::string directory;
      std::string fileName;
      if (locateInputFile(name, directory, fileName, LineNumber::COMMAND_LINE) &&
          includeFile(directory, fileName, true, LineNumber::COMMAND_LINE))
        return true;
      // The files after one that cannot be read are not read either.
      nextCommandLineFile = commandLineFiles.length();
    }
  return false;
}

void
closeInnermostFile()
{
  --depth;
  std::fclose(yyin);
  yy_delete_buffer(YY_CURRENT_BUFFER);
  yy_switch_to_buffer(savedInputs[depth].buffer);
  directoryStack.popd(savedInputs[depth].directoryIndex);
  missingNewline = savedInputs[depth].missingNewline;
  endOfInputSeen = false;
}
}

/*
 * Calls from the grammar.
 */

void
lexBubble(unsigned flags, int minLength)
{
  lexerBubble.contractTo(0);
  stopFlags = flags;
  minimumLength = minLength;
  parenthesisDepth = 0;
  yy_push_state(BUBBLE);
}

void
lexBubble(const Token& first, unsigned flags, int minLength, int depth)
{
  lexerBubble.contractTo(0);
  lexerBubble.append(first);
  stopFlags = flags;
  minimumLength = minLength;
  parenthesisDepth = depth;
  yy_push_state(BUBBLE);
}

void
lexContinueBubble(const Token& next, unsigned flags, int extraMinLength, int depth)
{
  lexerBubble.append(next);
  stopFlags = flags;
  minimumLength = extraMinLength + lexerBubble.length();
  parenthesisDepth = depth;
  yy_push_state(BUBBLE);
}

void
lexSave(const Token& first)
{
  lexerBubble.contractTo(0);
  lexerBubble.append(first);
}

void
lexContinueSave(const Token& next)
{
  lexerBubble.append(next);
}

void
enterDeclarationMode()
{
  BEGIN(DECLARATION);
}

void
enterCommandArgumentMode()
{
  BEGIN(COMMAND_ARGUMENTS);
}

void
enterInitialMode()
{
  BEGIN(COMMAND_START);
}

void
lexFileName()
{
  stringBuffer.clear();
  yy_push_state(FILE_NAME);
}

void
lexRestOfLine()
{
  yy_push_state(REST_OF_LINE);
}

void
lexLatex()
{
  stringBuffer.clear();
  latexParenthesisDepth = 1;
  latexBraceDepth = 0;
  yy_push_state(LATEX_TEXT);
}

/*
 * Files.
 */

void
setInputFile(std::FILE* file, bool forceInteractive)
{
  yy_switch_to_buffer(yy_create_buffer(file, bufferSize));
  interactive = forceInteractive || isatty(fileno(file));
  standardInputInteractive = interactive;
  BEGIN(COMMAND_START);
}

int
includeDepth()
{
  return depth;
}

bool
includeFile(const std::string& directory, const std::string& fileName, bool silent, int position)
{
  if (depth == maxIncludeDepth)
    {
      IssueWarning(LineNumber(position) << ": ins nested too deeply - couldn't open file " << quoted(fileName));
      return false;
    }
  int directoryIndex = directoryStack.pushd(directory);
  if (directoryIndex == -1)
    {
      IssueWarning(LineNumber(position) << ": couldn't chdir to " << quoted(directory));
      return false;
    }
  // Close-on-exec: a program that ls starts gets none of the open input files.
  std::FILE* file = std::fopen(fileName.c_str(), "re");
  if (file == nullptr)
    {
      IssueWarning(LineNumber(position) << ": couldn't open file " << quoted(fileName));
      directoryStack.popd(directoryIndex);
      return false;
    }
  savedInputs[depth] = {YY_CURRENT_BUFFER, directoryIndex, missingNewline};
  missingNewline = false;
  endOfInputSeen = false;
  ++depth;
  fileTable.enterFile(lineNumber, fileName.c_str(), silent);
  yy_switch_to_buffer(yy_create_buffer(file, bufferSize));
  interactive = false;
  return true;
}

bool
handleEof()
{
  if (depth == 0)
    return false;
  fileTable.leaveFile(lineNumber);
  closeInnermostFile();
  if (depth > 0)
    return true;
  if (openNextCommandLineFile())
    return true;
  interactive = standardInputInteractive;
  return true;
}

void
openFirstCommandLineFile()
{
  openNextCommandLineFile();
}

void
resetLexerCondition()
{
  yy_start_stack_ptr = 0;
  BEGIN(COMMAND_START);
}

void
cleanUpLexer()
{
  if (depth > 0)
    {
      IssueAdvisory("closing open files.");
      while (depth > 0)
        closeInnermostFile();
      missingNewline = false;
      interactive = standardInputInteractive;
    }
  fileTable.abortEverything(lineNumber);
  nextCommandLineFile = commandLineFiles.length();
  yy_start_stack_ptr = 0;
  BEGIN(COMMAND_START);
}
