// The manager of TCP sockets (IPv4, stream) for configurations rewritten by
// erewrite. Messages addressed to the manager constant create client and
// server sockets; each socket is then an external object named
// socketOid(N), N its descriptor, to which accept, send, receive and close
// requests go. Every request has its addressee first and its sender
// second; every reply is addressed to the sender and buffered in the
// context of the request.
//
// Nothing blocks the process but the lookup of a host name: a request that
// cannot complete at once is kept in the socket's record and its
// descriptor watched by the event loop, whose callback then finishes it. A
// socket has one waiting request per direction: a receive or an accept
// reads, a connection or a send writes, so that a receive and a send can
// wait at once and each gets its own reply. Writes never raise SIGPIPE; a
// peer that has gone gives a reply.
//
// Invariant: a record exists from the creation of its descriptor until the
// descriptor is closed, and exactly the records' descriptors are open and
// belong to the manager. Every record belongs to the live context `owner`:
// its name is registered there, or, while its connection is in progress,
// registered as an object in creation, so that a context that goes away
// first releases it and no reply is ever buffered in a dead context.
// Destroying the manager closes and unwatches every descriptor it still
// has.
#ifndef QUIVE_OBJECTS_SOCKET_MANAGER_SYMBOL_HH
#define QUIVE_OBJECTS_SOCKET_MANAGER_SYMBOL_HH

#include <cstddef>
#include <initializer_list>
#include <map>
#include <string>

#include "core/memory/DagRoot.hh"
#include "objects/ExternalObjectManagerSymbol.hh"
#include "objects/PseudoThread.hh"

struct sockaddr_in;

class SocketManagerSymbol : public ExternalObjectManagerSymbol, public PseudoThread
{
public:
  explicit SocketManagerSymbol(int id);
  ~SocketManagerSymbol() override;

  bool attachIdHook(const char* purpose, const Vector<const char*>& data) override;
  bool attachOpHook(const char* purpose, Symbol* op) override;
  void copyHooks(Symbol* original, SymbolMap* map) override;
  bool listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data) override;
  void listOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols) override;

  bool acceptManagerMessage(DagNode* message, ObjectSystemRewritingContext& context) override;
  bool acceptObjectMessage(DagNode* message, ObjectSystemRewritingContext& context) override;
  void releaseExternalObject(DagNode* objectName) override;

  // The most that one receive reads, and so the longest text of one
  // received reply.
  static constexpr std::size_t READ_SIZE = 4096;

private:
  enum State
  {
    IDLE = 0,
    CONNECT_PENDING = 1,
    RECEIVE_PENDING = 2,
    SEND_PENDING = 4,
    LISTENER = 8,
    ACCEPT_PENDING = 16
  };

  // A request waiting for its descriptor, kept alive for the collector.
  struct PendingRequest
  {
    DagRoot message;
    ObjectSystemRewritingContext* context = nullptr;

    bool waiting() const { return message.getNode() != nullptr; }
    void
    set(DagNode* request, ObjectSystemRewritingContext* requestContext)
    {
      message.setNode(request);
      context = requestContext;
    }
    void
    clear()
    {
      message.setNode(nullptr);
      context = nullptr;
    }
  };

  struct ActiveSocket
  {
    int state = IDLE;
    // The context in which the socket's name is registered, or registered
    // as an object in creation while its connection is in progress.
    ObjectSystemRewritingContext* owner = nullptr;
    // A receive or an accept.
    PendingRequest readRequest;
    // A connection or a send.
    PendingRequest writeRequest;
    std::string sendBuffer;
    std::size_t sendCursor = 0;
    std::size_t sendRemaining = 0;
  };

  struct OpHook
  {
    const char* name;
    Symbol* SocketManagerSymbol::*member;
    // The arity the hooked operator must have: replies are built with
    // exactly so many arguments.
    int arity;
  };
  static const OpHook opHooks[15];

  // Hooks.
  bool hooksComplete() const;

  // Requests.
  bool createClientTcpSocket(DagNode* message, ObjectSystemRewritingContext& context);
  bool createServerTcpSocket(DagNode* message, ObjectSystemRewritingContext& context);
  bool acceptClient(DagNode* message, ObjectSystemRewritingContext& context);
  bool sendOnSocket(DagNode* message, ObjectSystemRewritingContext& context);
  bool receiveOnSocket(DagNode* message, ObjectSystemRewritingContext& context);
  bool closeSocket(DagNode* message, ObjectSystemRewritingContext& context);

  // Callbacks of the event loop.
  void onReadable(int fd) override;
  void onWritable(int fd) override;
  void onError(int fd) override;
  void onHangUp(int fd) override;

  // Steps shared by requests and callbacks.
  bool findSocketRecord(DagNode* socketName, int& fd, ActiveSocket*& record);
  void acceptedDescriptor(int newFd, const sockaddr_in& peer, DagNode* request, ObjectSystemRewritingContext& context);
  void readOnce(int fd, ActiveSocket& record, DagNode* request, ObjectSystemRewritingContext& context);
  void writeSome(int fd, ActiveSocket& record, DagNode* request, ObjectSystemRewritingContext& context);
  // A connection in progress failed: closes and forgets the socket and
  // answers the request with socketErrorMsg.
  void connectionFailed(int fd, ActiveSocket& record);

  // Replies. Each is addressed to the request's sender (its second
  // argument) and names the request's addressee (its first).
  DagNode* socketName(int fd);
  void replyCreatedSocket(int fd, DagNode* request, ObjectSystemRewritingContext& context);
  void replyAcceptedClient(int fd, const char* address, DagNode* request, ObjectSystemRewritingContext& context);
  void replySent(DagNode* request, ObjectSystemRewritingContext& context);
  void replyReceived(const char* data, std::size_t length, DagNode* request, ObjectSystemRewritingContext& context);
  void replySocketError(const std::string& reason, DagNode* request, ObjectSystemRewritingContext& context);
  // Closes the socket and forgets it, then tells the request's sender and
  // every other object still waiting on the socket that it closed, each
  // once. `request` may be null: then only the waiting objects are told.
  void replyClosedSocket(int fd,
                         const std::string& reason,
                         DagNode* request,
                         ObjectSystemRewritingContext* context);
  void reply(Symbol* replySymbol,
             std::initializer_list<DagNode*> arguments,
             DagNode* receiver,
             ObjectSystemRewritingContext& context);

  // The built-in data of messages.
  bool getPort(DagNode* d, int& port) const;
  bool getText(DagNode* d, std::string& text) const;
  DagNode* makeText(const char* bytes, std::size_t length) const;

  // Advisories for refused requests.
  static void declinedMalformed(DagNode* message);
  static void noSocket(DagNode* message);
  static void declinedBy(DagNode* socket, DagNode* message);

  Symbol* succSymbol = nullptr;
  Symbol* stringSymbol = nullptr;
  Symbol* socketOidSymbol = nullptr;
  Symbol* createClientTcpSocketMsg = nullptr;
  Symbol* createServerTcpSocketMsg = nullptr;
  Symbol* acceptClientMsg = nullptr;
  Symbol* sendMsg = nullptr;
  Symbol* receiveMsg = nullptr;
  Symbol* closeSocketMsg = nullptr;
  Symbol* createdSocketMsg = nullptr;
  Symbol* acceptedClientMsg = nullptr;
  Symbol* sentMsg = nullptr;
  Symbol* receivedMsg = nullptr;
  Symbol* closedSocketMsg = nullptr;
  Symbol* socketErrorMsg = nullptr;

  std::map<int, ActiveSocket> activeSockets;
};

#endif
