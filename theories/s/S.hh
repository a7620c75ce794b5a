// The iterated-operator theory's front door: the classes other libraries
// may use.
//
// A unary operator declared `iter` is an S_Symbol; a tower s(s(...s(t)...))
// of it is one node s^n(t) whatever n, with the count kept exactly (GMP):
//
//   S_Symbol* s = new S_Symbol(Token::encode("s"));
//   module->insertSymbol(s);
//   s->addOpDeclaration(natNat, true);
//   ...                                    // statements, closeTheory()
//   Term* t = new S_Term(s, mpz_class("1000000000000000000000"), zero);
//
// Public: S_Symbol (with its sort paths), S_DagNode and S_Term (count and
// argument readers and constructors, for the built-in naturals and the
// meta-level). The matching and construction automata, the extension
// record and the subproblem are private to this folder.
#ifndef QUIVE_THEORIES_S_S_HH
#define QUIVE_THEORIES_S_S_HH

#include "theories/s/S_DagNode.hh"
#include "theories/s/S_Symbol.hh"
#include "theories/s/S_Term.hh"

#endif
