// The free theory's front door: the classes other libraries may use.
//
// Operators without equational attributes are made by
// FreeSymbol::createSymbol, which picks the class for the arity, strategy
// and memo flag; most built-in operators derive from FreeSymbol. A module
// built with them reduces through the usual core loop.
//
// Example (compiled by the front-door test):
//
//   Module* module = new Module(Token::encode("PEANO"));
//   Sort* nat = new Sort(Token::encode("Nat"));
//   module->insertSort(nat);
//   module->closeSortSet();
//   FreeSymbol* zero = FreeSymbol::createSymbol(Token::encode("0"), 0);
//   FreeSymbol* s = FreeSymbol::createSymbol(Token::encode("s"), 1);
//   FreeSymbol* plus = FreeSymbol::createSymbol(Token::encode("plus"), 2);
//   VariableSymbol* natVariable = new VariableSymbol(Token::encode("Nat"));
//   Vector<Sort*> natNatNat(3);
//   natNatNat[0] = natNatNat[1] = natNatNat[2] = nat;
//   for (Symbol* op : std::initializer_list<Symbol*>{zero, s, plus, natVariable})
//     {
//       module->insertSymbol(op);
//       Vector<Sort*> declaration(natNatNat);
//       declaration.contractTo(op->getArity() + 1);
//       op->addOpDeclaration(declaration, op != natVariable);
//     }
//   module->closeSignature();
//   module->closeFixUps();
//   auto x = [&] { return new VariableTerm(natVariable, Token::encode("X")); };
//   auto y = [&] { return new VariableTerm(natVariable, Token::encode("Y")); };
//   auto apply = [](Symbol* op, std::initializer_list<Term*> args) {
//     Vector<Term*> arguments;
//     for (Term* t : args)
//       arguments.append(t);
//     return op->createTerm(arguments);
//   };
//   // plus(X, 0) = X and plus(X, s(Y)) = s(plus(X, Y)).
//   module->insertEquation(new Equation(-1, apply(plus, {x(), apply(zero, {})}), x()));
//   module->insertEquation(new Equation(-1, apply(plus, {x(), apply(s, {y()})}), apply(s, {apply(plus, {x(), y()})})));
//   module->closeTheory();
//   Term* two = apply(s, {apply(s, {apply(zero, {})})});
//   Term* subject = apply(plus, {two, two->deepCopy()});
//   bool changed;
//   subject = subject->normalize(true, changed);
//   RewritingContext context(subject->termToDag(false));
//   subject->deepSelfDestruct();
//   context.reduce();
//   std::ostringstream result;
//   result << context.root();
//   EXPECT_EQ(result.str(), "s(s(s(s(0))))");
//   EXPECT_EQ(context.getEqCount(), 3);
//   delete module;
//
// Public: FreeSymbol (and FreeNullarySymbol, FreeUnarySymbol,
// FreeBinarySymbol, FreeTernarySymbol), FreeDagNode, FreeTerm, and the
// stack-machine instructions FreeInstruction and FreeFastInstruction for
// subclasses that supply instructions of their own.
//
// Private to this folder: FreeArgumentSlots, FreeConditionCheck,
// FreeGeneralCtor, FreeGeneralCtorFinal, FreeGeneralExtor, FreeGeneralExtorFinal,
// FreeLhsAutomaton, FreeLhsStructs, FreeNet, FreeOccurrence,
// FreePositionTable, FreePreNet, FreeRemainder, FreeRhsAutomaton,
// FreeSubterm.
#ifndef QUIVE_THEORIES_FREE_FREE_HH
#define QUIVE_THEORIES_FREE_FREE_HH

#include "theories/free/FreeBinarySymbol.hh"
#include "theories/free/FreeDagNode.hh"
#include "theories/free/FreeFastInstruction.hh"
#include "theories/free/FreeInstruction.hh"
#include "theories/free/FreeNullarySymbol.hh"
#include "theories/free/FreeSymbol.hh"
#include "theories/free/FreeTerm.hh"
#include "theories/free/FreeTernarySymbol.hh"
#include "theories/free/FreeUnarySymbol.hh"

#endif
