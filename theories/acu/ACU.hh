// The associative-commutative theory's front door: the classes other
// libraries may use.
//
// An operator declared assoc and comm (with or without an identity) is an
// ACU_Symbol; its terms are ACU_Terms and its dags ACU_DagNodes (sorted
// argument arrays) or ACU_TreeDagNodes (persistent red-black trees, for
// large argument lists). A module built with them reduces through the
// usual core loop; an identity is set (setIdentity) before the module
// closes.
//
// Example (compiled by the front-door test):
//
//   Module* module = new Module(Token::encode("BAGS"));
//   Sort* bag = new Sort(Token::encode("Bag"));
//   module->insertSort(bag);
//   module->closeSortSet();
//   FreeSymbol* a = FreeSymbol::createSymbol(Token::encode("a"), 0);
//   FreeSymbol* b = FreeSymbol::createSymbol(Token::encode("b"), 0);
//   ACU_Symbol* u = new ACU_Symbol(Token::encode("u"));
//   Vector<Sort*> bagBagBag(3);
//   bagBagBag[0] = bagBagBag[1] = bagBagBag[2] = bag;
//   for (Symbol* op : std::initializer_list<Symbol*>{a, b, u})
//     {
//       module->insertSymbol(op);
//       Vector<Sort*> declaration(bagBagBag);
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
//     return u->createDagNode(arguments);
//   };
//   DagNode* da = a->createDagNode(Vector<DagNode*>());
//   DagNode* db = b->createDagNode(Vector<DagNode*>());
//   RewritingContext context(pair(db, pair(da, db)));
//   context.reduce();
//   std::ostringstream text;
//   text << context.root();
//   EXPECT_EQ(text.str(), "u(a, b, b)");
//   delete module;
//
// Public: ACU_Symbol (the built-in number operators and the configuration
// operator derive from it), ACU_BaseDagNode with ACU_DagNode and
// ACU_TreeDagNode, ACU_Term and ACU_ExtensionInfo.
//
// Private to this folder: ACU_ArgumentTree, ACU_CollectorLhsAutomaton,
// ACU_LazySubproblem, ACU_LhsAutomaton, ACU_NonLinearLhsAutomaton,
// ACU_RhsAutomaton, ACU_Subproblem, ACU_TreeNode.
#ifndef QUIVE_THEORIES_ACU_ACU_HH
#define QUIVE_THEORIES_ACU_ACU_HH

#include "theories/acu/ACU_DagNode.hh"
#include "theories/acu/ACU_ExtensionInfo.hh"
#include "theories/acu/ACU_Symbol.hh"
#include "theories/acu/ACU_Term.hh"
#include "theories/acu/ACU_TreeDagNode.hh"

#endif
