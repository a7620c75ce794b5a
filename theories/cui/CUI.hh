// The CUI theory's front door: the classes other libraries may use.
//
// A binary operator with any of comm, a (left, right or two-sided)
// identity and idem, but not assoc, is a CUI_Symbol built with its axiom
// bits; an identity is attached afterwards (BinarySymbol::setIdentity).
//
// Example (compiled by the front-door test):
//
//   Module* module = new Module(Token::encode("PAIRS"));
//   Sort* elt = new Sort(Token::encode("Elt"));
//   module->insertSort(elt);
//   module->closeSortSet();
//   FreeSymbol* a = FreeSymbol::createSymbol(Token::encode("a"), 0);
//   FreeSymbol* b = FreeSymbol::createSymbol(Token::encode("b"), 0);
//   CUI_Symbol* f = new CUI_Symbol(Token::encode("f"), Vector<int>(), false,
//                                  CUI_Symbol::COMMUTATIVE | CUI_Symbol::IDEMPOTENT);
//   Vector<Sort*> eltEltElt(3);
//   eltEltElt[0] = eltEltElt[1] = eltEltElt[2] = elt;
//   for (Symbol* op : std::initializer_list<Symbol*>{a, b, f})
//     {
//       module->insertSymbol(op);
//       Vector<Sort*> declaration(eltEltElt);
//       declaration.contractTo(op->getArity() + 1);
//       op->addOpDeclaration(declaration, true);
//     }
//   module->closeSignature();
//   module->closeFixUps();
//   module->closeTheory();
//   auto reduced = [&](Symbol* x, Symbol* y) {
//     Vector<DagNode*> arguments(2);
//     arguments[0] = x->createDagNode(Vector<DagNode*>());
//     arguments[1] = y->createDagNode(Vector<DagNode*>());
//     RewritingContext context(f->createDagNode(arguments));
//     context.reduce();
//     std::ostringstream text;
//     text << context.root();
//     return text.str();
//   };
//   EXPECT_EQ(reduced(b, a), "f(a, b)");
//   EXPECT_EQ(reduced(a, a), "a");
//   delete module;
//
// Public: CUI_Symbol (the base of built-in commutative operators),
// CUI_DagNode and CUI_Term.
//
// Private to this folder: CUI_LhsAutomaton, CUI_RhsAutomaton.
#ifndef QUIVE_THEORIES_CUI_CUI_HH
#define QUIVE_THEORIES_CUI_CUI_HH

#include "theories/cui/CUI_DagNode.hh"
#include "theories/cui/CUI_Symbol.hh"
#include "theories/cui/CUI_Term.hh"

#endif
