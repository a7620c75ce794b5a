// The LTL subsystem's front door: the classes other libraries may use.
//
// Two built-in operators reach linear temporal logic: the model checker
// (ModelCheckerSymbol, two arguments: a state and a formula) and the
// satisfiability checker (SatSolverSymbol, one argument: a formula). The
// symbol factory makes them from their special names, through one record
// each in the table of symbol classes, and the prelude binds their
// connectives and result operators through hooks:
//
//   {.name = "ModelCheckerSymbol", .kind = SymbolType::MODEL_CHECKER_SYMBOL, .arity = 2,
//    .create = [](const SymbolClass::Request& r) -> Symbol* { return new ModelCheckerSymbol(r.nameCode); }},
//
// Below them, a formula in negative normal form becomes a LogicFormula,
// then a very weak alternating automaton, a generalised Buchi automaton
// and a Buchi automaton; ModelChecker2 searches the product of a system
// (seen through ModelChecker2::System) and that automaton.
//
// Example (compiled by the front-door test):
//
//   BddSession session;
//   LogicFormula formula;
//   int p = formula.makePropVar(0);
//   int contradiction = formula.makeOp(LogicFormula::OP_AND, p, formula.makeOp(LogicFormula::OP_NOT, p, -1));
//   std::list<Bdd> prefix;
//   std::list<Bdd> cycle;
//   GenBuchiAutomaton never(&formula, contradiction);
//   EXPECT_FALSE(never.searchLasso(prefix, cycle));
//   int eventually = formula.makeOp(LogicFormula::OP_UNTIL, formula.makeOp(LogicFormula::OP_TRUE, -1, -1), p);
//   GenBuchiAutomaton sometime(&formula, eventually);
//   EXPECT_TRUE(sometime.searchLasso(prefix, cycle));
//   EXPECT_EQ(prefix.size(), 1u);  // p once, then anything
//   EXPECT_TRUE(cycle.front().isTrue());
//
// Public: ModelCheckerSymbol, SatSolverSymbol, TemporalSymbol,
// LogicFormula, GenBuchiAutomaton, BuchiAutomaton2, ModelChecker2 and the
// StopTest their constructions and searches ask.
//
// Private to this folder: BddOrder, TemporalOperatorSymbol, TransitionSet,
// VeryWeakAlternatingAutomaton.
#ifndef QUIVE_LTL_LTL_HH
#define QUIVE_LTL_LTL_HH

#include "ltl/BuchiAutomaton2.hh"
#include "ltl/GenBuchiAutomaton.hh"
#include "ltl/LogicFormula.hh"
#include "ltl/ModelChecker2.hh"
#include "ltl/ModelCheckerSymbol.hh"
#include "ltl/SatSolverSymbol.hh"
#include "ltl/TemporalSymbol.hh"

#endif
