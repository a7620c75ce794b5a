// The object system's front door: configurations of objects and messages
// and their fair rewriting, the rewriting context of every top-level
// command with its external objects, the base of external-object managers,
// the manager of TCP sockets, and the event loop that waits for outside
// events.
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
//   std::list<DagNode*> replies;
//   EXPECT_FALSE(context.getMessages(context.root(), replies));
//   EXPECT_EQ(PseudoThread::runEventLoop(), PseudoThread::NOTHING_TO_WAIT_FOR);
//   delete module;
//
// Public: ConfigSymbol, ObjectSystemRewritingContext,
// ExternalObjectManagerSymbol, SocketManagerSymbol, PseudoThread.
#ifndef QUIVE_OBJECTS_OBJECTS_HH
#define QUIVE_OBJECTS_OBJECTS_HH

#include "objects/ConfigSymbol.hh"
#include "objects/ExternalObjectManagerSymbol.hh"
#include "objects/ObjectSystemRewritingContext.hh"
#include "objects/PseudoThread.hh"
#include "objects/SocketManagerSymbol.hh"

#endif
