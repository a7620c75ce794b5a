// The free theory's front door: the classes other libraries may use.
//
// Operators without equational attributes are made by
// FreeSymbol::createSymbol, which picks the class for the arity, strategy
// and memo flag; built-in operators derive from FreeSymbol. A module built
// with them reduces through the usual core loop:
//
//   FreeSymbol* s = FreeSymbol::createSymbol(Token::encode("s"), 1);
//   module->insertSymbol(s);
//   s->addOpDeclaration(natNat, true);
//   ...                                    // statements, closeTheory()
//   RewritingContext context(term->termToDag(false));
//   context.reduce();
//
// Public: FreeSymbol (and FreeNullarySymbol, FreeUnarySymbol,
// FreeBinarySymbol, FreeTernarySymbol), FreeDagNode, FreeTerm, and the
// stack-machine instructions FreeInstruction and FreeFastInstruction for
// subclasses that supply instructions of their own. The matching and
// construction automata, remainders, nets and their builder are private to
// this folder.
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
