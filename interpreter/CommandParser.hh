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

// The module part of a term command, from "in" up to the colon.
extern Vector<Token> moduleTokens;
// The numbers in brackets before a term; Interpreter::NONE when not given.
extern std::int64_t limitNumber;
extern std::int64_t gasNumber;

#endif
