// The object system's front door: the rewriting context of every top-level
// command, which says how configurations of objects and messages are
// rewritten. External objects and sockets will join it here.
//
// Example (compiled by the front-door test):
//
//   Module* module = new Module(Token::encode("M"));
//   Sort* s = new Sort(Token::encode("S"));
//   module->insertSort(s);
//   module->closeSortSet();
//   FreeSymbol* a = FreeSymbol::createSymbol(Token::encode("a"), 0);
//   module->insertSymbol(a);
//   Vector<Sort*> range(1);
//   range[0] = s;
//   a->addOpDeclaration(range, true);
//   module->closeSignature();
//   module->closeFixUps();
//   module->closeTheory();
//   ObjectSystemRewritingContext context(a->createDagNode(Vector<DagNode*>()));
//   EXPECT_EQ(context.getObjectMode(), ObjectSystemRewritingContext::PLAIN);
//   context.setObjectMode(ObjectSystemRewritingContext::FAIR_OBJECTS);
//   context.fairRewrite(-1, 1);
//   EXPECT_EQ(context.getRlCount(), 0);
//   delete module;
//
// Public: ObjectSystemRewritingContext.
#ifndef QUIVE_OBJECTS_OBJECTS_HH
#define QUIVE_OBJECTS_OBJECTS_HH

#include "objects/ObjectSystemRewritingContext.hh"

#endif
