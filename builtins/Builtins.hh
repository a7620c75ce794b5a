// The built-in data types' front door: the classes other libraries may use.
//
// Built-in operators are symbols of the free, CUI, ACU and S theories whose
// equational rewriting is (in part) code rather than equations. The mixfix
// module makes them through the symbol factory, into which the
// interpreter's start-up registration (interpreter/Registration.cc) wires
// their constructors.
//
// Example (compiled by the front-door test):
//
//   Module* module = new Module(Token::encode("TESTS"));
//   Sort* nat = new Sort(Token::encode("Nat"));
//   Sort* zeroSort = new Sort(Token::encode("Zero"));
//   Sort* truth = new Sort(Token::encode("Bool"));
//   for (Sort* sort : {nat, zeroSort, truth})
//     module->insertSort(sort);
//   nat->insertSubsort(zeroSort);
//   module->closeSortSet();
//   auto constant = [&](const char* name, Sort* range) {
//     FreeSymbol* c = FreeSymbol::createSymbol(Token::encode(name), 0);
//     module->insertSymbol(c);
//     Vector<Sort*> declaration(1);
//     declaration[0] = range;
//     c->addOpDeclaration(declaration, true);
//     return c;
//   };
//   FreeSymbol* yes = constant("true", truth);
//   FreeSymbol* no = constant("false", truth);
//   FreeSymbol* zero = constant("0", zeroSort);
//   FreeSymbol* one = constant("1", nat);
//   SortTestSymbol* isZero = new SortTestSymbol(Token::encode("_::Zero"), zeroSort, yes, no, true);
//   module->insertSymbol(isZero);
//   Vector<Sort*> test(2);
//   test[0] = nat->getKind()->getSort(Sort::KIND);
//   test[1] = truth;
//   isZero->addOpDeclaration(test, true);
//   module->closeSignature();
//   module->closeFixUps();
//   module->closeTheory();
//   auto reduced = [&](Symbol* argument) {
//     Vector<DagNode*> arguments(1);
//     arguments[0] = argument->createDagNode(Vector<DagNode*>());
//     RewritingContext context(isZero->createDagNode(arguments));
//     context.reduce();
//     return context.root()->symbol();
//   };
//   EXPECT_EQ(reduced(zero), yes);
//   EXPECT_EQ(reduced(one), no);
//   delete module;
//
// Every built-in rewrites a redex to what it computed through
// builtInReplace or builtInRewrite (BuiltInReplacement.hh), which counts
// and traces one built-in step; term-hooks kept as cached dags are
// attached, copied and prepared through TermHooks.hh.
//
// Public: SortTestSymbol, EqualitySymbol, BranchSymbol, SuccSymbol (the
// readers and builders of naturals), NumberOpSymbol, MinusSymbol (those of
// integers), ACU_NumberOpSymbol, CUI_NumberOpSymbol, DivisionSymbol (those
// of rationals), QuotedIdentifierSymbol, QuotedIdentifierTerm,
// QuotedIdentifierDagNode, QuotedIdentifierOpSymbol, StringSymbol,
// StringTerm, StringDagNode, StringOpSymbol, FloatSymbol, FloatTerm,
// FloatDagNode, FloatOpSymbol, RandomOpSymbol, CounterSymbol,
// MatrixOpSymbol, LoopSymbol, the stop switch of long built-in work, the
// built-in replacement step and the term-hook helpers.
// Private to this folder: EqualityExtor, NumberHooks, SymbolHooks.
#ifndef QUIVE_BUILTINS_BUILTINS_HH
#define QUIVE_BUILTINS_BUILTINS_HH

#include "builtins/ACU_NumberOpSymbol.hh"
#include "builtins/BranchSymbol.hh"
#include "builtins/BuiltInReplacement.hh"
#include "builtins/CUI_NumberOpSymbol.hh"
#include "builtins/CounterSymbol.hh"
#include "builtins/DivisionSymbol.hh"
#include "builtins/EqualitySymbol.hh"
#include "builtins/FloatDagNode.hh"
#include "builtins/FloatOpSymbol.hh"
#include "builtins/FloatSymbol.hh"
#include "builtins/FloatTerm.hh"
#include "builtins/LoopSymbol.hh"
#include "builtins/MatrixOpSymbol.hh"
#include "builtins/MinusSymbol.hh"
#include "builtins/NumberOpSymbol.hh"
#include "builtins/QuotedIdentifierDagNode.hh"
#include "builtins/QuotedIdentifierOpSymbol.hh"
#include "builtins/QuotedIdentifierSymbol.hh"
#include "builtins/QuotedIdentifierTerm.hh"
#include "builtins/RandomOpSymbol.hh"
#include "builtins/SortTestSymbol.hh"
#include "builtins/StopSwitch.hh"
#include "builtins/StringDagNode.hh"
#include "builtins/StringOpSymbol.hh"
#include "builtins/StringSymbol.hh"
#include "builtins/StringTerm.hh"
#include "builtins/SuccSymbol.hh"
#include "builtins/TermHooks.hh"

#endif
