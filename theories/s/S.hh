// The iterated-operator theory's front door: the classes other libraries
// may use.
//
// A unary operator declared `iter` is an S_Symbol; a tower s(s(...s(t)...))
// of it is one node s^n(t) whatever n, with the count kept exactly (GMP).
//
// Example (compiled by the front-door test):
//
//   Module* module = new Module(Token::encode("NAT"));
//   Sort* nat = new Sort(Token::encode("Nat"));
//   module->insertSort(nat);
//   module->closeSortSet();
//   FreeSymbol* zero = FreeSymbol::createSymbol(Token::encode("0"), 0);
//   S_Symbol* s = new S_Symbol(Token::encode("s"));
//   Vector<Sort*> natNat(2);
//   natNat[0] = natNat[1] = nat;
//   Vector<Sort*> justNat(1);
//   justNat[0] = nat;
//   module->insertSymbol(zero);
//   module->insertSymbol(s);
//   zero->addOpDeclaration(justNat, true);
//   s->addOpDeclaration(natNat, true);
//   module->closeSignature();
//   module->closeFixUps();
//   module->closeTheory();
//   mpz_class big("1000000000000000000000");
//   Term* tower = new S_Term(s, big, zero->createTerm(Vector<Term*>()));
//   Term* taller = new S_Term(s, 1, tower);
//   bool changed;
//   taller = taller->normalize(true, changed);
//   DagNode* d = taller->termToDag(false);
//   taller->deepSelfDestruct();
//   EXPECT_EQ(static_cast<S_DagNode*>(d)->getCount(), big + 1);
//   delete module;
//
// Public: S_Symbol (with its sort paths), S_DagNode and S_Term (count and
// argument readers and constructors, for the built-in naturals and the
// meta-level).
//
// Private to this folder: S_ExtensionInfo, S_LhsAutomaton, S_RhsAutomaton,
// S_Subproblem.
#ifndef QUIVE_THEORIES_S_S_HH
#define QUIVE_THEORIES_S_S_HH

#include "theories/s/S_DagNode.hh"
#include "theories/s/S_Symbol.hh"
#include "theories/s/S_Term.hh"

#endif
