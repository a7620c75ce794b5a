// The command interpreter's front door, for main and the tests: the one
// start-up registration point, the Interpreter with its flag words, the
// command loop and the user-level rewriting context.
//
// Example (compiled by the front-door test):
//
//   registerAllSubsystems();
//   Interpreter commands;
//   EXPECT_NE(commands.getFlags() & Interpreter::SHOW_STATS, 0u);
//   commands.setFlag(Interpreter::SHOW_STATS, false);
//   EXPECT_EQ(commands.getFlags() & Interpreter::SHOW_STATS, 0u);
//   EXPECT_EQ(commands.getPrintFlags(), unsigned{Interpreter::DEFAULT_PRINT_FLAGS});
//
// Public: everything here; no library lies above this one.
#ifndef QUIVE_INTERPRETER_INTERPRETER_LIBRARY_HH
#define QUIVE_INTERPRETER_INTERPRETER_LIBRARY_HH

#include "interpreter/CommandLoop.hh"
#include "interpreter/Interpreter.hh"
#include "interpreter/Registration.hh"
#include "interpreter/UserLevelRewritingContext.hh"

#endif
