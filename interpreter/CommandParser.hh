// The parser of the command grammar and the parts of a command that its
// actions keep between them.
#ifndef QUIVE_INTERPRETER_COMMAND_PARSER_HH
#define QUIVE_INTERPRETER_COMMAND_PARSER_HH

#include <cstdint>

#include "foundation/Token.hh"
#include "foundation/Vector.hh"

// Reads one item and runs it; `parseResult` receives the code of a quit
// or debugger command (ParseResult). Non-zero when the parser gave up.
int yyparse(int& parseResult);

// Drops the module or view whose text broke off (a syntax error that only
// the command level recovers from, or the end of the input): it is
// discarded as incomplete and the messages after it no longer name it.
void abandonOpenModule();

// The module part of a term command, from "in" up to the colon.
extern Vector<Token> moduleTokens;
// The numbers in brackets before a term; Interpreter::NONE when not given.
extern std::int64_t limitNumber;
extern std::int64_t gasNumber;

#endif
