// The SMT interface's front door: the operators and numbers the solver
// understands, what a module's SMT operators tell about its sorts, the
// bridge to the CVC4 solver and the search modulo SMT.
//
// The prelude's SMT modules bind their operators to SMT_Symbol and their
// integer and real constants to SMT_NumberSymbol through id-hooks; a
// module's SMT_Info (filled by the mixfix module) tells which sorts and
// operators the solver sees. A VariableGenerator on it checks constraints
// (checkDag answers 1 sat, 0 unsat, -1 undecided, -2 not SMT), and a search
// modulo SMT is an SMT_RewriteSequenceSearch over a context, a goal, a
// condition and such an engine, asked for solutions one by one.
//
// Example (compiled by the front-door test):
//
//   Module* module = new Module(Token::encode("M"));
//   Sort* integer = new Sort(Token::encode("Integer"));
//   module->insertSort(integer);
//   module->closeSortSet();
//   SMT_Info info;
//   EXPECT_EQ(info.getType(integer), SMT_Info::NOT_SMT);
//   info.setType(integer, SMT_Info::INTEGER);
//   info.setType(integer, SMT_Info::REAL);
//   EXPECT_EQ(info.getType(integer), SMT_Info::INTEGER);
//   delete module;
//   Vector<const char*> word;
//   word.append("-");
//   SMT_Symbol negation(Token::encode("-_"), 1);
//   SMT_Symbol subtraction(Token::encode("_-_"), 2);
//   EXPECT_TRUE(negation.attachIdHook("SMT_Symbol", word));
//   EXPECT_TRUE(subtraction.attachIdHook("SMT_Symbol", word));
//   EXPECT_EQ(negation.getSMT_Code(), SMT_OperatorTable::UNARY_MINUS);
//   EXPECT_EQ(subtraction.getSMT_Code(), SMT_OperatorTable::MINUS);
//
// Public: SMT_Base, SMT_Info, SMT_Symbol, SMT_NumberSymbol, SMT_NumberTerm,
// SMT_NumberDagNode, SMT_OperatorTable, SMT_EngineWrapper (and
// smtSolverAvailable), VariableGenerator (only when the solver library was
// found), SMT_RewriteSearchState and SMT_RewriteSequenceSearch.
// Private to this folder: SMT_Constraint.
#ifndef QUIVE_SMT_SMT_HH
#define QUIVE_SMT_SMT_HH

#include "smt/SMT_Base.hh"
#include "smt/SMT_EngineWrapper.hh"
#include "smt/SMT_Info.hh"
#include "smt/SMT_NumberDagNode.hh"
#include "smt/SMT_NumberSymbol.hh"
#include "smt/SMT_NumberTerm.hh"
#include "smt/SMT_OperatorTable.hh"
#include "smt/SMT_RewriteSearchState.hh"
#include "smt/SMT_RewriteSequenceSearch.hh"
#include "smt/SMT_Symbol.hh"
#include "smt/VariableGenerator.hh"

#endif
