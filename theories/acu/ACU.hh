// The associative-commutative theory's front door: the classes other
// libraries may use.
//
// An operator declared assoc and comm (with or without an identity) is an
// ACU_Symbol; its terms are ACU_Terms and its dags ACU_DagNodes (sorted
// argument arrays) or ACU_TreeDagNodes (persistent red-black trees, for
// large argument lists). A module built with them reduces through the
// usual core loop:
//
//   ACU_Symbol* plus = new ACU_Symbol(Token::encode("_+_"));
//   module->insertSymbol(plus);
//   plus->addOpDeclaration(bagBagBag, true);
//   plus->setIdentity(emptyTerm);          // optional, before closing
//   ...                                    // statements, closeTheory()
//   RewritingContext context(term->termToDag(false));
//   context.reduce();
//
// Public: ACU_Symbol (the built-in number operators and the configuration
// operator derive from it), ACU_BaseDagNode with ACU_DagNode and
// ACU_TreeDagNode, ACU_Term and ACU_ExtensionInfo. The argument tree, the
// normaliser, the matching automata and subproblems, and the rhs automaton
// are private to this folder.
#ifndef QUIVE_THEORIES_ACU_ACU_HH
#define QUIVE_THEORIES_ACU_ACU_HH

#include "theories/acu/ACU_DagNode.hh"
#include "theories/acu/ACU_ExtensionInfo.hh"
#include "theories/acu/ACU_Symbol.hh"
#include "theories/acu/ACU_Term.hh"
#include "theories/acu/ACU_TreeDagNode.hh"

#endif
