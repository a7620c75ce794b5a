// The associative theory's front door: the classes other libraries may use.
//
// An operator declared associative (and not commutative) is an AU_Symbol,
// with a left identity, a right identity, both or none; the identity term
// is attached later through BinarySymbol::setIdentity. Its terms are
// AU_Terms and its dags AU_DagNodes (flat arrays) or AU_DequeDagNodes
// (persistent deques), both read through the argument iterators.
//
// Example (compiled by the front-door test):
//
//   Module* module = new Module(Token::encode("LISTS"));
//   Sort* list = new Sort(Token::encode("List"));
//   module->insertSort(list);
//   module->closeSortSet();
//   FreeSymbol* a = FreeSymbol::createSymbol(Token::encode("a"), 0);
//   FreeSymbol* b = FreeSymbol::createSymbol(Token::encode("b"), 0);
//   AU_Symbol* cat = new AU_Symbol(Token::encode("cat"), Vector<int>(), false, false, false);
//   Vector<Sort*> listListList(3);
//   listListList[0] = listListList[1] = listListList[2] = list;
//   for (Symbol* op : std::initializer_list<Symbol*>{a, b, cat})
//     {
//       module->insertSymbol(op);
//       Vector<Sort*> declaration(listListList);
//       declaration.contractTo(op->getArity() + 1);
//       op->addOpDeclaration(declaration, true);
//     }
//   module->closeSignature();
//   module->closeFixUps();
//   module->closeTheory();
//   auto pair = [&](DagNode* x, DagNode* y) {
//     Vector<DagNode*> arguments(2);
//     arguments[0] = x;
//     arguments[1] = y;
//     return cat->createDagNode(arguments);
//   };
//   DagNode* da = a->createDagNode(Vector<DagNode*>());
//   DagNode* db = b->createDagNode(Vector<DagNode*>());
//   RewritingContext context(pair(pair(db, da), pair(da, db)));
//   context.reduce();
//   std::ostringstream text;
//   text << context.root();
//   EXPECT_EQ(text.str(), "cat(b, a, a, b)");
//   delete module;
//
// Public: AU_Symbol, AU_Term, AU_BaseDagNode, AU_DagNode, AU_DequeDagNode
// (with AU_StackDeque, its deque).
//
// Private to this folder: AU_ExtensionInfo, AU_Layer, AU_LhsAutomaton,
// AU_RhsAutomaton, AU_StackNode, AU_Subproblem.
#ifndef QUIVE_THEORIES_AU_AU_HH
#define QUIVE_THEORIES_AU_AU_HH

#include "theories/au/AU_BaseDagNode.hh"
#include "theories/au/AU_DagNode.hh"
#include "theories/au/AU_DequeDagNode.hh"
#include "theories/au/AU_Symbol.hh"
#include "theories/au/AU_Term.hh"

#endif
