// The SMT interface's front door: what a module's SMT operators tell about
// its sorts, and the base of the SMT symbol classes. The symbols and the
// solver bridge will join it here.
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
//
// Public: SMT_Info and SMT_Base.
#ifndef QUIVE_SMT_SMT_HH
#define QUIVE_SMT_SMT_HH

#include "smt/SMT_Base.hh"
#include "smt/SMT_Info.hh"

#endif
