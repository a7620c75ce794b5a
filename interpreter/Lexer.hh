// The operations of the lexer that the grammar, the command loop and
// start-up call.
//
// The lexer keeps a stack of start conditions; the grammar's actions
// switch it between command, command-argument and declaration text, and
// push the conditions that collect bubbles, file names, the rest of a line
// and latex text. A bubble is a sequence of tokens gathered until a
// terminator chosen by the stop flags, counted only at parenthesis depth 0
// once the bubble has its minimum length; it is later parsed by a module's
// own term parser.
//
// Include files nest up to 10 deep above standard input; each has its own
// scanner buffer, and each include enters the file's directory on the
// directory stack. When the outermost file ends, the next command-line
// file is opened, and after the last one reading goes on with standard
// input.
#ifndef QUIVE_INTERPRETER_LEXER_HH
#define QUIVE_INTERPRETER_LEXER_HH

#include <cstdio>
#include <string>

#include "foundation/Token.hh"
#include "foundation/Vector.hh"

enum StopFlags : unsigned
{
  STOP_AT_COLON = 0x1,
  STOP_AT_COMMA = 0x2,
  STOP_AT_LEFT_BRACKET = 0x4,
  STOP_AT_EQUALS = 0x8,
  STOP_AT_RULE_ARROW = 0x10,
  STOP_AT_TO = 0x20,
  STOP_AT_IF = 0x40,
  STOP_AT_RIGHT_PAREN = 0x80,
  STOP_AT_ATTRIBUTE = 0x100,
  STOP_AT_RIGHT_BRACKET = 0x200,
  STOP_AT_STATEMENT_END = 0x40000000,
  STOP_AT_COMMAND_END = 0x80000000
};

// The line counter over all input; raised for every newline and form feed.
extern int lineNumber;
// The line at which the token before the grammar's lookahead token ended:
// where a declaration whose period is missing ends.
int lineOfPreviousToken();
// The bubble being collected, or last collected.
extern Vector<Token> lexerBubble;

void lexBubble(unsigned stopFlags, int minLength);
void lexBubble(const Token& first, unsigned stopFlags, int minLength, int parenthesisDepth = 0);
void lexContinueBubble(const Token& next, unsigned stopFlags, int extraMinLength, int parenthesisDepth = 0);
void lexSave(const Token& first);
void lexContinueSave(const Token& next);
void enterDeclarationMode();
void enterCommandArgumentMode();
void enterInitialMode();
void lexFileName();
void lexRestOfLine();
void lexLatex();

// Makes `file` the lexer's input; it is interactive when forced or when it
// is a terminal. Called once, for standard input.
void setInputFile(std::FILE* file, bool forceInteractive);
// Reads `fileName` in `directory` as a nested input; false (with a warning
// at `lineNumber`) when it cannot be opened.
bool includeFile(const std::string& directory, const std::string& fileName, bool silent, int lineNumber);
// The end of the current input: closes it and goes on with the enclosing
// input, the next command-line file or standard input. False when standard
// input itself ended.
bool handleEof();
// With -no-prelude, reading starts with the first command-line file.
void openFirstCommandLineFile();
// After an interrupt or a syntax error: closes every file, skips the
// command-line files not yet read and returns to the initial condition.
void cleanUpLexer();
// After a command was abandoned: back to the initial condition, reading
// on where the input is (no file is closed).
void resetLexerCondition();
// Include depth: 0 while standard input is read.
int includeDepth();

#endif
