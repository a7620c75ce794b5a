// The CUI theory's front door: the classes other libraries may use.
//
// A binary operator with any of comm, a (left, right or two-sided)
// identity and idem, but not assoc, is a CUI_Symbol built with its axiom
// bits; the identity is attached afterwards:
//
//   CUI_Symbol* f = new CUI_Symbol(Token::encode("f"), Vector<int>(), false,
//                                  CUI_Symbol::COMMUTATIVE | CUI_Symbol::IDEMPOTENT);
//   module->insertSymbol(f);
//   f->addOpDeclaration(natNatNat, true);
//   ...                                    // statements, closeTheory()
//
// f(b, a) then reduces to f(a, b) and f(a, a) to a. Public: CUI_Symbol
// (the base of built-in commutative operators), CUI_DagNode and CUI_Term.
// The matching and construction automata are private to this folder.
#ifndef QUIVE_THEORIES_CUI_CUI_HH
#define QUIVE_THEORIES_CUI_CUI_HH

#include "theories/cui/CUI_DagNode.hh"
#include "theories/cui/CUI_Symbol.hh"
#include "theories/cui/CUI_Term.hh"

#endif
