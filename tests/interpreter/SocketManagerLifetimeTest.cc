// A socket manager that goes with its module while one of its sockets is
// still open and watched closes the socket and stops watching it, so that
// the event loop keeps no pointer to the manager.
#include <cstring>
#include <list>
#include <string>

#include <fcntl.h>
#include <poll.h>

#include <gtest/gtest.h>

#include "builtins/SuccSymbol.hh"
#include "core/DagNode.hh"
#include "core/Module.hh"
#include "foundation/Token.hh"
#include "interpreter/CommandParser.hh"
#include "interpreter/Interpreter.hh"
#include "modules/PreModule.hh"
#include "modules/VisibleModule.hh"
#include "objects/ObjectSystemRewritingContext.hh"
#include "objects/PseudoThread.hh"
#include "objects/SocketManagerSymbol.hh"
#include "theories/free/FreeDagNode.hh"
#include "LexerInput.hh"

namespace
{
// A manager with its own naturals and strings, so that no prelude is
// needed.
const char* const managerModule =
  "mod SOCKETS is\n"
  "  sorts Zero NzNat Nat Char String Oid Msg .\n"
  "  subsort Zero NzNat < Nat .\n"
  "  subsort Char < String .\n"
  "  op 0 : -> Zero [ctor] .\n"
  "  op s_ : Nat -> NzNat [ctor iter special (id-hook SuccSymbol term-hook zeroTerm (0))] .\n"
  "  op <Strings> : -> Char [special (id-hook StringSymbol)] .\n"
  "  op <Strings> : -> String [ditto] .\n"
  "  op socket : Nat -> Oid [ctor] .\n"
  "  op createClient : Oid Oid String Nat -> Msg [ctor msg] .\n"
  "  op createServer : Oid Oid Nat Nat -> Msg [ctor msg] .\n"
  "  op createdSocket : Oid Oid Oid -> Msg [ctor msg] .\n"
  "  ops accept receive close sentMsg : Oid Oid -> Msg [ctor msg] .\n"
  "  op acceptedClient : Oid Oid String Oid -> Msg [ctor msg] .\n"
  "  op send : Oid Oid String -> Msg [ctor msg] .\n"
  "  ops receivedMsg closedMsg errorMsg : Oid Oid String -> Msg [ctor msg] .\n"
  "  op manager : -> Oid\n"
  "    [special (id-hook SocketManagerSymbol\n"
  "              op-hook succSymbol (s_ : Nat ~> NzNat)\n"
  "              op-hook stringSymbol (<Strings> : ~> Char)\n"
  "              op-hook socketOidSymbol (socket : Nat ~> Oid)\n"
  "              op-hook createClientTcpSocketMsg (createClient : Oid Oid String Nat ~> Msg)\n"
  "              op-hook createServerTcpSocketMsg (createServer : Oid Oid Nat Nat ~> Msg)\n"
  "              op-hook createdSocketMsg (createdSocket : Oid Oid Oid ~> Msg)\n"
  "              op-hook acceptClientMsg (accept : Oid Oid ~> Msg)\n"
  "              op-hook acceptedClientMsg (acceptedClient : Oid Oid String Oid ~> Msg)\n"
  "              op-hook sendMsg (send : Oid Oid String ~> Msg)\n"
  "              op-hook sentMsg (sentMsg : Oid Oid ~> Msg)\n"
  "              op-hook receiveMsg (receive : Oid Oid ~> Msg)\n"
  "              op-hook receivedMsg (receivedMsg : Oid Oid String ~> Msg)\n"
  "              op-hook closeSocketMsg (close : Oid Oid ~> Msg)\n"
  "              op-hook closedSocketMsg (closedMsg : Oid Oid String ~> Msg)\n"
  "              op-hook socketErrorMsg (errorMsg : Oid Oid String ~> Msg))] .\n"
  "endm\n";

class SocketManagerLifetimeTest : public LexerInput
{
protected:
  // Reads the module, a new version of it replacing the last one.
  void
  readModule()
  {
    read(managerModule);
    int result = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(yyparse(result), 0);
    std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(messages.find("Warning"), std::string::npos) << messages;
  }

  static Symbol*
  symbol(Module* module, const char* name, int arity)
  {
    for (Symbol* s : module->getSymbols())
      {
        if (std::strcmp(Token::name(s->id()), name) == 0 && s->getArity() == arity)
          return s;
      }
    ADD_FAILURE() << "no symbol " << name;
    return nullptr;
  }

  static DagNode*
  make(Symbol* s, std::initializer_list<DagNode*> arguments)
  {
    Vector<DagNode*> args;
    for (DagNode* a : arguments)
      args.append(a);
    return s->createDagNode(args);
  }
};
}  // namespace

TEST_F(SocketManagerLifetimeTest, DestroyedManagerClosesAndUnwatchesItsSockets)
{
  readModule();
  VisibleModule* module = interpreter->getCurrentModule()->getFlatModule();
  ASSERT_NE(module, nullptr);
  SocketManagerSymbol* manager = dynamic_cast<SocketManagerSymbol*>(symbol(module, "manager", 0));
  ASSERT_NE(manager, nullptr);
  SuccSymbol* succ = static_cast<SuccSymbol*>(symbol(module, "s_", 1));
  DagNode* managerDag = make(manager, {});

  // A listener on a port of the system's choosing, with an accept waiting.
  DagNode* request = make(symbol(module, "createServer", 4),
                          {managerDag, managerDag, succ->makeNaturalDag(std::uint64_t{0}), succ->makeNaturalDag(1)});
  ObjectSystemRewritingContext* context = new ObjectSystemRewritingContext(request);
  ASSERT_TRUE(context->offerMessageExternally(managerDag, request));
  std::list<DagNode*> replies;
  ASSERT_TRUE(context->getMessages(managerDag, replies));
  ASSERT_EQ(replies.size(), 1u);
  ASSERT_STREQ(Token::name(replies.front()->symbol()->id()), "createdSocket");
  DagNode* name = static_cast<FreeDagNode*>(replies.front())->getArgument(2);
  int fd;
  ASSERT_TRUE(succ->naturalOfDagAsInt(static_cast<FreeDagNode*>(name)->getArgument(0), fd));
  ASSERT_TRUE(context->offerMessageExternally(name, make(symbol(module, "accept", 2), {name, managerDag})));
  EXPECT_EQ(PseudoThread::watchedFlags(fd), POLLIN);
  EXPECT_NE(fcntl(fd, F_GETFD), -1);

  // The context forgets the socket, so that only the manager knows it, and
  // goes; then the module, and with it the manager, is replaced.
  context->deleteExternalObject(name);
  delete context;
  readModule();
  EXPECT_EQ(PseudoThread::watchedFlags(fd), 0);
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);
}
