// The mixfix layer's front door: modules that know their user's syntax
// (MixfixModule builds the grammar from the operator declarations, parses
// terms and statements, and prints them), the table of symbol classes
// through which the libraries below offer their classes (one SymbolClass
// record each, with the literal support of the built-in literals), and the
// printers' state.
//
// Example (compiled by the front-door test):
//
//   SharedTokens::initialize();
//   MixfixModule module(Token::encode("ARITH"), MixfixModule::FUNCTIONAL_MODULE);
//   Sort* n = module.addSort(Token::encode("N"));
//   module.closeSortSet();
//   auto token = [](const char* text) {
//     Token t;
//     t.tokenize(Token::encode(text), 1);
//     return t;
//   };
//   auto declare = [&](const char* name, int arity, int prec) {
//     Vector<Sort*> sorts(arity + 1);
//     for (Sort*& sort : sorts)
//       sort = n;
//     SymbolType type;
//     if (prec != -1)
//       type.setFlags(SymbolType::PREC);
//     bool first;
//     module.addOpDeclaration(token(name), sorts, type, Vector<int>(), NatSet(), prec, Vector<int>(), Vector<int>(),
//                             -1, first);
//   };
//   declare("a", 0, -1);
//   declare("_+_", 2, 33);
//   declare("_*_", 2, 31);
//   module.closeSignature();
//   module.closeFixUps();
//   module.closeTheory();
//   Vector<Token> tokens;
//   for (const char* word : {"(", "a", "+", "a", ")", "*", "a"})
//     tokens.append(token(word));
//   Term* term = module.parseTerm(tokens);
//   std::ostringstream text;
//   text << term;
//   EXPECT_EQ(text.str(), "(a + a) * a");
//   term->deepSelfDestruct();
//
// Public: MixfixModule (with ProfileModule, its base, and SymbolType),
// SymbolClass, SymbolFactory, LiteralText, SharedTokens, PrintState,
// PrintAttribute and MetadataStore.
//
// Private to this folder: MixfixModulePrinter, MixfixParser, ReductionColoring,
// TVRK_Parser.
#ifndef QUIVE_MIXFIX_MIXFIX_HH
#define QUIVE_MIXFIX_MIXFIX_HH

#include "mixfix/MixfixModule.hh"
#include "mixfix/PrintState.hh"
#include "mixfix/SharedTokens.hh"
#include "mixfix/SymbolClass.hh"
#include "mixfix/SymbolFactory.hh"
#include "mixfix/SymbolType.hh"

#endif
