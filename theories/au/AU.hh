// The associative theory's front door: the classes other libraries may use.
//
// An operator declared associative (and not commutative) is an AU_Symbol,
// with a left identity, a right identity, both or none; the identity term
// is attached later through BinarySymbol::setIdentity. Its terms are
// AU_Terms and its dags AU_DagNodes (flat arrays) or AU_DequeDagNodes
// (persistent deques), both read through the argument iterators:
//
//   AU_Symbol* cat = new AU_Symbol(Token::encode("_;_"), Vector<int>(), false, true, true);
//   module->insertSymbol(cat);
//   cat->addOpDeclaration(listListList, true);
//   cat->setIdentity(nilTerm);
//   ...                                    // statements, closeTheory()
//   RewritingContext context(term->termToDag(false));
//   context.reduce();
//
// Public: AU_Symbol, AU_Term, AU_BaseDagNode, AU_DagNode, AU_DequeDagNode.
// The deque cells, the matching automata, subproblems, extension records
// and the construction automaton are private to this folder.
#ifndef QUIVE_THEORIES_AU_AU_HH
#define QUIVE_THEORIES_AU_AU_HH

#include "theories/au/AU_BaseDagNode.hh"
#include "theories/au/AU_DagNode.hh"
#include "theories/au/AU_DequeDagNode.hh"
#include "theories/au/AU_Symbol.hh"
#include "theories/au/AU_Term.hh"

#endif
