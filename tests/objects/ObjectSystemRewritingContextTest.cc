// The object-system context: external objects and buffered replies keyed by
// name terms, offers to managers, release at destruction, and the roots it
// keeps for the collector.
#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestModule.hh"
#include "core/memory/DagMemory.hh"
#include "foundation/Token.hh"
#include "objects/ExternalObjectManagerSymbol.hh"
#include "objects/ObjectSystemRewritingContext.hh"

namespace
{
// A manager that takes every message offered and records what it saw.
class FakeManager : public ExternalObjectManagerSymbol
{
public:
  explicit FakeManager(const char* name) : ExternalObjectManagerSymbol(Token::encode(name)) {}

  bool
  acceptManagerMessage(DagNode* message, ObjectSystemRewritingContext&) override
  {
    log.push_back("manager " + TestModule::text(message));
    return true;
  }
  bool
  acceptObjectMessage(DagNode* message, ObjectSystemRewritingContext&) override
  {
    log.push_back(std::string(Token::name(id())) + " object " + TestModule::text(message));
    return true;
  }
  void
  releaseExternalObject(DagNode* objectName) override
  {
    log.push_back("release " + TestModule::text(objectName));
    if (shared != nullptr)
      shared->push_back(Token::name(id()) + (" " + TestModule::text(objectName)));
  }

  std::vector<std::string> log;
  std::vector<std::string>* shared = nullptr;
};

class ObjectSystemRewritingContextTest : public ::testing::Test
{
protected:
  ObjectSystemRewritingContextTest()
  {
    Sort* s = m.sort("S");
    a = m.op("a", {}, s);
    b = m.op("b", {}, s);
    msg = m.op("msg", {s, s}, s);
    manager = static_cast<FakeManager*>(m.add(new FakeManager("mgr"), {}, s));
    other = static_cast<FakeManager*>(m.add(new FakeManager("other"), {}, s));
    m.close();
  }

  // A fresh node each time: equal names in different nodes.
  DagNode* name(FreeSymbol* constant) { return TestModule::node(constant); }
  DagNode* message(FreeSymbol* to, FreeSymbol* from) { return TestModule::node(msg, {name(to), name(from)}); }

  static std::string
  texts(const std::list<DagNode*>& messages)
  {
    std::string s;
    for (DagNode* d : messages)
      s += (s.empty() ? "" : " ") + TestModule::text(d);
    return s;
  }

  TestModule m;
  FreeSymbol* a;
  FreeSymbol* b;
  FreeSymbol* msg;
  FakeManager* manager;
  FakeManager* other;
};
}  // namespace

TEST_F(ObjectSystemRewritingContextTest, EqualNamesInDifferentNodesShareEntries)
{
  ObjectSystemRewritingContext context(name(a));
  context.addExternalObject(name(a), manager);
  EXPECT_TRUE(context.offerMessageExternally(name(a), message(a, b)));
  ASSERT_EQ(manager->log.size(), 1u);
  EXPECT_EQ(manager->log[0], "mgr object msg(a, b)");
  context.bufferMessage(name(b), message(b, a));
  context.bufferMessage(name(b), message(b, b));
  std::list<DagNode*> messages;
  messages.push_back(message(b, b));
  EXPECT_TRUE(context.getMessages(name(b), messages));
  // Replies come after what was there, in the order they were buffered.
  EXPECT_EQ(texts(messages), "msg(b, b) msg(b, a) msg(b, b)");
}

TEST_F(ObjectSystemRewritingContextTest, NoBufferedMessagesLeavesTheListAlone)
{
  ObjectSystemRewritingContext context(name(a));
  std::list<DagNode*> messages;
  messages.push_back(message(a, a));
  EXPECT_FALSE(context.getMessages(name(a), messages));
  EXPECT_EQ(texts(messages), "msg(a, a)");
  context.bufferMessage(name(a), message(a, b));
  EXPECT_TRUE(context.getMessages(name(a), messages));
  EXPECT_FALSE(context.getMessages(name(a), messages));
  EXPECT_EQ(texts(messages), "msg(a, a) msg(a, b)");
}

TEST_F(ObjectSystemRewritingContextTest, OffersGoToTheRegisteredManagerOrTheManagerConstant)
{
  ObjectSystemRewritingContext context(name(a));
  // Neither a registered object nor a manager: refused.
  EXPECT_FALSE(context.offerMessageExternally(name(b), message(b, a)));
  context.addExternalObject(name(b), manager);
  context.addExternalObject(name(b), other);
  EXPECT_TRUE(context.offerMessageExternally(name(b), message(b, a)));
  // The constant itself takes requests addressed to it.
  EXPECT_TRUE(context.offerMessageExternally(name(other), message(other, a)));
  EXPECT_EQ(manager->log, (std::vector<std::string>{"mgr object msg(b, a)"}));
  EXPECT_EQ(other->log, (std::vector<std::string>{"manager msg(other, a)"}));
  // An object in creation takes no messages.
  context.deleteExternalObject(name(b));
  context.addObjectInCreation(name(b), manager);
  EXPECT_FALSE(context.offerMessageExternally(name(b), message(b, a)));
}

TEST_F(ObjectSystemRewritingContextTest, DestructionReleasesEveryObjectItStillHolds)
{
  std::vector<std::string> released;
  manager->shared = &released;
  other->shared = &released;
  {
    ObjectSystemRewritingContext context(name(a));
    context.addExternalObject(name(b), other);
    context.addExternalObject(name(a), manager);
    context.addExternalObject(name(manager), manager);
    context.deleteExternalObject(name(manager));
    context.addObjectInCreation(name(other), other);
    context.addObjectInCreation(name(manager), other);
    context.deleteObjectInCreation(name(manager));
  }
  // Registered objects in the order of their names, then those whose
  // creation was not answered.
  EXPECT_EQ(released, (std::vector<std::string>{"mgr a", "other b", "other other"}));
}

TEST_F(ObjectSystemRewritingContextTest, NamesAndBufferedMessagesSurviveCollections)
{
  ObjectSystemRewritingContext context(name(a));
  context.addExternalObject(name(b), manager);
  context.bufferMessage(name(a), message(a, b));
  DagMemory::collectGarbage();
  // Reused cells would now hold these.
  for (int i = 0; i < 100000; ++i)
    message(b, b);
  DagMemory::collectGarbage();
  EXPECT_TRUE(context.offerMessageExternally(name(b), message(b, a)));
  std::list<DagNode*> messages;
  EXPECT_TRUE(context.getMessages(name(a), messages));
  EXPECT_EQ(texts(messages), "msg(a, b)");
}
