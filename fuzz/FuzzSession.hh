// What the fuzzing harnesses share: the interpreter set up once per
// process, a whole session over one input, and a fixed module for the
// harnesses that feed terms to the parser and the printer.
//
// Every session starts from nothing: a new interpreter, a new file table,
// the prelude, and the starting directory as the current one, so that
// an input that crashes does so on its own. A session reads the input as a
// file and runs the command loop to the end of standard input (empty);
// quit does not end the process. A timer plays the user who presses
// Control-C after a fifth of a second, so that a computation that never
// ends is interrupted as it would be at a terminal; one that does not react
// shows up as a timeout of the fuzzer. Output is thrown away unless
// QUIVE_FUZZ_VERBOSE is set; ls finds no program to run.
#ifndef QUIVE_FUZZ_FUZZ_SESSION_HH
#define QUIVE_FUZZ_FUZZ_SESSION_HH

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/Token.hh"
#include "foundation/Vector.hh"

class MixfixModule;

namespace fuzz
{
// Once per process, before anything else.
void start();
// One session over `text`, with the simulated Control-C unless
// `interruptible` is false, and after the prelude unless `withPrelude` is
// false (reading it is most of the time of a short session).
void runSession(const std::string& text, bool interruptible = true, bool withPrelude = true);
// For harnesses that call the engine directly: the simulated Control-C is
// armed before the work and disarmed after it, which says whether it came
// (the interrupt switch is then cleared).
void armControlC();
bool disarmControlC();
// The flat module `name` defined by `text` in a session of its own, kept
// for the whole process (the interpreter is not replaced afterwards).
MixfixModule* makeFixedModule(const std::string& text, const char* name);
// Another flat module of that session, kept likewise.
MixfixModule* fixedModule(const char* name);
// Splits text into tokens as the lexer does for a bubble: at white space,
// and around each of ( ) [ ] { } , unless a backquote escapes it; a string
// literal is one token (tests/support/LexTerm.hh).
Vector<Token> splitTokens(const std::string& text);
// The input as text, cut at a bound so that no single input is huge.
std::string asText(const std::uint8_t* data, std::size_t size, std::size_t bound = 1 << 16);
}

#endif
