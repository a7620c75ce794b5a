// SocketManagerSymbol: hooks, the requests of the manager and its sockets,
// the event-loop callbacks that finish waiting requests, and the replies.
#include "objects/SocketManagerSymbol.hh"

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "builtins/StringDagNode.hh"
#include "builtins/StringSymbol.hh"
#include "builtins/SuccSymbol.hh"
#include "core/SymbolMap.hh"
#include "foundation/Diagnostics.hh"
#include "objects/ObjectSystemRewritingContext.hh"
#include "theories/free/FreeDagNode.hh"

namespace
{
// Writes on a socket whose peer has gone answer EPIPE instead of raising
// SIGPIPE, which would end the process.
#ifdef MSG_NOSIGNAL
constexpr int SEND_FLAGS = MSG_NOSIGNAL;
#else
// Without the flag, makeNonblocking turns the signal off for each socket instead, where the system
// has SO_NOSIGPIPE.
constexpr int SEND_FLAGS = 0;
#endif

// The system's text for an error number, read before anything else can
// change errno.
std::string
systemText(int errorNumber)
{
  // strerror may reuse its buffer on the next call; returning a std::string takes a copy that
  // outlives it.
  return std::strerror(errorNumber);
}

// Reads the descriptor's flags first and adds O_NONBLOCK to them, so that flags already set
// survive. The process has one thread: a read, send or accept that blocked would hold up the whole
// event loop. On failure errno is left for the caller to report.
bool
makeNonblocking(int fd)
{
  int flags = fcntl(fd, F_GETFL);
  if (flags == -1 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) == -1)
    return false;
#if !defined(MSG_NOSIGNAL) && defined(SO_NOSIGPIPE)
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &one, sizeof(one));
#endif
  return true;
}

FreeDagNode*
request(DagNode* message)
{
  // The cast is unchecked. It holds because attachOpHook admits only FreeSymbol operators for the
  // request messages and for socketOidSymbol, whose dags are read through here too.
  return static_cast<FreeDagNode*>(message);
}

// The addressee and the sender of a request.
DagNode*
addressee(DagNode* message)
{
  return request(message)->getArgument(0);
}

DagNode*
sender(DagNode* message)
{
  return request(message)->getArgument(1);
}
}  // namespace

// The hooks in the order they are listed, with the arity each operator must
// have: replies are built with exactly these numbers of arguments.
const SocketManagerSymbol::OpHook SocketManagerSymbol::opHooks[15] = {
  {"succSymbol", &SocketManagerSymbol::succSymbol, 1},
  {"stringSymbol", &SocketManagerSymbol::stringSymbol, 0},
  {"socketOidSymbol", &SocketManagerSymbol::socketOidSymbol, 1},
  {"createClientTcpSocketMsg", &SocketManagerSymbol::createClientTcpSocketMsg, 4},
  {"createServerTcpSocketMsg", &SocketManagerSymbol::createServerTcpSocketMsg, 4},
  {"createdSocketMsg", &SocketManagerSymbol::createdSocketMsg, 3},
  {"acceptClientMsg", &SocketManagerSymbol::acceptClientMsg, 2},
  {"acceptedClientMsg", &SocketManagerSymbol::acceptedClientMsg, 4},
  {"sendMsg", &SocketManagerSymbol::sendMsg, 3},
  {"sentMsg", &SocketManagerSymbol::sentMsg, 2},
  {"receiveMsg", &SocketManagerSymbol::receiveMsg, 2},
  {"receivedMsg", &SocketManagerSymbol::receivedMsg, 3},
  {"closeSocketMsg", &SocketManagerSymbol::closeSocketMsg, 2},
  {"closedSocketMsg", &SocketManagerSymbol::closedSocketMsg, 3},
  {"socketErrorMsg", &SocketManagerSymbol::socketErrorMsg, 3},
};

SocketManagerSymbol::SocketManagerSymbol(int id) : ExternalObjectManagerSymbol(id) {}

// Every context that registered one of these sockets has gone before the
// module that holds the manager can go; what is left is closed here so
// that the event loop keeps no pointer to this object.
SocketManagerSymbol::~SocketManagerSymbol()
{
  for (const auto& entry : activeSockets)
    {
      // Interest is dropped before closing: once closed, the number can be handed out again, and a
      // leftover table entry would then apply to an unrelated descriptor.
      unwatchFd(entry.first);
      close(entry.first);
    }
}

//
// Hooks.
//

bool
SocketManagerSymbol::attachIdHook(const char* purpose, const Vector<const char*>& data)
{
  // The hook carries no data of its own, so it is refused when some is supplied.
  if (std::strcmp(purpose, "SocketManagerSymbol") == 0)
    return data.empty();
  return ExternalObjectManagerSymbol::attachIdHook(purpose, data);
}

// Binds one operator to the member that the table names for this purpose. The checks made here are
// what later code leans on when it casts symbols and message dags without testing them again; a
// purpose not in the table goes to the base class.
bool
SocketManagerSymbol::attachOpHook(const char* purpose, Symbol* op)
{
  for (const OpHook& h : opHooks)
    {
      if (std::strcmp(purpose, h.name) != 0)
        continue;
      Symbol*& member = this->*h.member;
      // Attaching the same operator twice is accepted, but a bound hook is not replaced by a
      // different one.
      if (member != nullptr)
        return member == op;
      if (op == nullptr || op->getArity() != h.arity)
        return false;
      // Requests and socket names are taken apart as free dags, and the successor and string
      // symbols are cast to their classes, so these must have the right type. The remaining hooks
      // are replies, which are only built through createDagNode, so their arity is enough.
      bool rightClass;
      if (h.member == &SocketManagerSymbol::succSymbol)
        rightClass = dynamic_cast<SuccSymbol*>(op) != nullptr;
      else if (h.member == &SocketManagerSymbol::stringSymbol)
        rightClass = dynamic_cast<StringSymbol*>(op) != nullptr;
      else if (h.member == &SocketManagerSymbol::socketOidSymbol || h.member == &SocketManagerSymbol::createClientTcpSocketMsg ||
               h.member == &SocketManagerSymbol::createServerTcpSocketMsg || h.member == &SocketManagerSymbol::acceptClientMsg ||
               h.member == &SocketManagerSymbol::sendMsg || h.member == &SocketManagerSymbol::receiveMsg ||
               h.member == &SocketManagerSymbol::closeSocketMsg)
        rightClass = dynamic_cast<FreeSymbol*>(op) != nullptr;
      else
        rightClass = true;
      if (rightClass)
        member = op;
      return rightClass;
    }
  return ExternalObjectManagerSymbol::attachOpHook(purpose, op);
}

void
SocketManagerSymbol::copyHooks(Symbol* original, SymbolMap* map)
{
  // An original of another class contributes nothing here; hooks this manager already has are
  // kept.
  if (SocketManagerSymbol* o = dynamic_cast<SocketManagerSymbol*>(original))
    copyOpHookTable(*this, *o, opHooks, map);
  ExternalObjectManagerSymbol::copyHooks(original, map);
}

bool
SocketManagerSymbol::listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data)
{
  purposes.append("SocketManagerSymbol");
  // The two vectors run in parallel, so the purpose needs a data entry even though it stays empty.
  data.expandTo(data.length() + 1);
  ExternalObjectManagerSymbol::listIdHooks(purposes, data);
  return true;
}

void
SocketManagerSymbol::listOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols)
{
  listOpHookTable(*this, opHooks, purposes, symbols);
  ExternalObjectManagerSymbol::listOpHooks(purposes, symbols);
}

bool
SocketManagerSymbol::hooksComplete() const
{
  return opHookTableComplete(*this, opHooks);
}

//
// Dispatch.
//

// A manager whose hooks are not all bound cannot build its replies: it
// takes no message.
bool
SocketManagerSymbol::acceptManagerMessage(DagNode* message, ObjectSystemRewritingContext& context)
{
  if (!hooksComplete())
    return false;
  // Requests are told apart by symbol identity. The hooks are known to be bound at this point, so
  // a match cannot be with a null member.
  Symbol* s = message->symbol();
  if (s == createClientTcpSocketMsg)
    return createClientTcpSocket(message, context);
  if (s == createServerTcpSocketMsg)
    return createServerTcpSocket(message, context);
  return false;
}

bool
SocketManagerSymbol::acceptObjectMessage(DagNode* message, ObjectSystemRewritingContext& context)
{
  if (!hooksComplete())
    return false;
  Symbol* s = message->symbol();
  if (s == acceptClientMsg)
    return acceptClient(message, context);
  if (s == sendMsg)
    return sendOnSocket(message, context);
  if (s == receiveMsg)
    return receiveOnSocket(message, context);
  if (s == closeSocketMsg)
    return closeSocket(message, context);
  return false;
}

// The context is going away: nothing more may be buffered in it.
void
SocketManagerSymbol::releaseExternalObject(DagNode* objectName)
{
  int fd;
  ActiveSocket* record;
  // Also reached for a connection still in progress, because its name was registered as an object
  // in creation. The name is not deleted from the context here: the context's destructor has
  // already emptied the map it came from.
  if (findSocketRecord(objectName, fd, record))
    {
      unwatchFd(fd);
      close(fd);
      activeSockets.erase(fd);
    }
}

// Turns a socket's name back into its descriptor and record, the reverse of socketName. The symbol
// is checked before the argument is read as that of a free dag. Use `fd` and `record` only after a
// true result: `fd` may have been written even when no socket has that number.
bool
SocketManagerSymbol::findSocketRecord(DagNode* socketName, int& fd, ActiveSocket*& record)
{
  if (socketName->symbol() != socketOidSymbol)
    return false;
  if (!static_cast<SuccSymbol*>(succSymbol)->naturalOfDagAsInt(request(socketName)->getArgument(0), fd))
    return false;
  auto i = activeSockets.find(fd);
  if (i == activeSockets.end())
    return false;
  record = &i->second;
  return true;
}

//
// Requests to the manager.
//

bool
SocketManagerSymbol::createClientTcpSocket(DagNode* message, ObjectSystemRewritingContext& context)
{
  FreeDagNode* m = request(message);
  int port;
  std::string address;
  // Malformed arguments are refused, which leaves the message in the configuration. From here on a
  // failure is answered with socketErrorMsg and the request counts as taken.
  if (!getPort(m->getArgument(3), port) || !getText(m->getArgument(2), address))
    {
      declinedMalformed(message);
      return false;
    }
  // The lookup of a host name waits for the resolver; a numeric address
  // needs none.
  addrinfo hints;
  std::memset(&hints, 0, sizeof(hints));
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // c_str() ends at the first zero byte for the resolver, so a text such as "host", a zero byte
  // and "x" would be looked up as "host"; it is rejected instead.
  if (address.find('\0') != std::string::npos || getaddrinfo(address.c_str(), nullptr, &hints, &found) != 0 ||
      found == nullptr)
    {
      replySocketError("bad address", message, context);
      return true;
    }
  sockaddr_in peer;
  // The hints ask for AF_INET only, so the first result is a sockaddr_in. It is copied out because
  // freeaddrinfo releases the list that holds it.
  std::memcpy(&peer, found->ai_addr, sizeof(peer));
  freeaddrinfo(found);
  // The lookup was given no service name, so the port has to be filled in here, in network byte
  // order.
  peer.sin_port = htons(static_cast<std::uint16_t>(port));

  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd == -1)
    {
      replySocketError(systemText(errno), message, context);
      return true;
    }
  if (!makeNonblocking(fd))
    {
      // The text is taken before close, which may itself change errno.
      std::string reason = systemText(errno);
      close(fd);
      replySocketError(reason, message, context);
      return true;
    }
  // A connection can be complete at once, in which case the reply goes out without a round through
  // the event loop.
  if (connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof(peer)) == 0)
    {
      ActiveSocket& record = activeSockets[fd];
      record.owner = &context;
      replyCreatedSocket(fd, message, context);
      return true;
    }
  // The usual outcome on a nonblocking socket: the connection goes on in the background, and
  // onWritable, onError or onHangUp will finish the request.
  if (errno == EINPROGRESS)
    {
      ActiveSocket& record = activeSockets[fd];
      record.state = CONNECT_PENDING;
      record.owner = &context;
      // The connect request waits in the write slot because the end of a connection attempt is
      // reported as writability. Sends use the same slot, but only after CONNECT_PENDING has been
      // cleared.
      record.writeRequest.set(message, &context);
      // Not an object yet, but the context must not go without closing it.
      context.addObjectInCreation(socketName(fd), this);
      watchFd(POLLOUT, fd, -1);
      return true;
    }
  close(fd);
  replySocketError("failed to connect", message, context);
  return true;
}

bool
SocketManagerSymbol::createServerTcpSocket(DagNode* message, ObjectSystemRewritingContext& context)
{
  FreeDagNode* m = request(message);
  int port;
  int backlog;
  // A backlog of 0 is refused along with arguments that are not naturals; the port may be any that
  // getPort admits.
  if (!getPort(m->getArgument(2), port) ||
      !static_cast<SuccSymbol*>(succSymbol)->naturalOfDagAsInt(m->getArgument(3), backlog) || backlog < 1)
    {
      declinedMalformed(message);
      return false;
    }
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd == -1)
    {
      replySocketError(systemText(errno), message, context);
      return true;
    }
  // The listener takes connections on every local address.
  sockaddr_in local;
  std::memset(&local, 0, sizeof(local));
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  local.sin_port = htons(static_cast<std::uint16_t>(port));
  int one = 1;
  // The chain stops at the first call that fails, so errno belongs to that call. SO_REUSEADDR has
  // to be set before bind to have an effect on it; it lets a port be bound again while old
  // connections on it are still winding down.
  if (!makeNonblocking(fd) || setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one)) == -1 ||
      bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) == -1 || listen(fd, backlog) == -1)
    {
      std::string reason = systemText(errno);
      close(fd);
      replySocketError(reason, message, context);
      return true;
    }
  ActiveSocket& record = activeSockets[fd];
  record.state = LISTENER;
  record.owner = &context;
  replyCreatedSocket(fd, message, context);
  return true;
}

//
// Requests to sockets.
//

bool
SocketManagerSymbol::acceptClient(DagNode* message, ObjectSystemRewritingContext& context)
{
  int fd;
  ActiveSocket* record;
  if (!findSocketRecord(addressee(message), fd, record))
    {
      noSocket(message);
      return false;
    }
  // The state must be exactly LISTENER. A listener with an accept already waiting is in
  // ACCEPT_PENDING and declines a second one, since there is a single read slot to keep the
  // request in.
  if (record->state != LISTENER)
    {
      declinedBy(addressee(message), message);
      return false;
    }
  int newFd;
  sockaddr_in peer;
  socklen_t peerLength = sizeof(peer);
  // A signal that interrupts the call is no failure; the accept is simply repeated.
  do
    newFd = accept(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength);
  while (newFd == -1 && errno == EINTR);
  if (newFd >= 0)
    acceptedDescriptor(newFd, peer, message, context);
  else if (errno == EAGAIN || errno == EWOULDBLOCK)
    {
      // The state is replaced here, not combined with LISTENER; onReadable puts LISTENER back when
      // the accept is answered.
      record->state = ACCEPT_PENDING;
      record->readRequest.set(message, &context);
      watchFd(POLLIN, fd, -1);
    }
  else
    replySocketError(systemText(errno), message, context);
  return true;
}

void
SocketManagerSymbol::acceptedDescriptor(int newFd,
                                        const sockaddr_in& peer,
                                        DagNode* message,
                                        ObjectSystemRewritingContext& context)
{
  // The mode is set on each new descriptor, because an accepted socket does not take it over from
  // its listener on every system. On failure only the new connection is closed; the listener stays
  // usable.
  if (!makeNonblocking(newFd))
    {
      std::string reason = systemText(errno);
      close(newFd);
      replySocketError(reason, message, context);
      return;
    }
  char address[INET_ADDRSTRLEN];
  if (inet_ntop(AF_INET, &peer.sin_addr, address, sizeof(address)) == nullptr)
    address[0] = '\0';
  ActiveSocket& record = activeSockets[newFd];
  // The owner is the context in which the socket's name gets registered; replyClosedSocket later
  // deletes the name from that same context.
  record.owner = &context;
  replyAcceptedClient(newFd, address, message, context);
}

bool
SocketManagerSymbol::sendOnSocket(DagNode* message, ObjectSystemRewritingContext& context)
{
  int fd;
  ActiveSocket* record;
  std::string text;
  if (!findSocketRecord(addressee(message), fd, record) || !getText(request(message)->getArgument(2), text) ||
      text.empty())
    {
      noSocket(message);
      return false;
    }
  // Masking out RECEIVE_PENDING lets a send run beside a waiting receive. With RECEIVE_PENDING
  // alone nothing is left and the send goes on; with SEND_PENDING also set that bit remains and
  // the send is declined, as it would overwrite the buffer of the one under way.
  if ((record->state & ~RECEIVE_PENDING) != 0)
    {
      declinedBy(addressee(message), message);
      return false;
    }
  record->sendBuffer = std::move(text);
  record->sendCursor = 0;
  // The cursor is 0 and everything remains, so writeSome can start here and be resumed from
  // onWritable with the same code.
  record->sendRemaining = record->sendBuffer.size();
  writeSome(fd, *record, message, context);
  return true;
}

bool
SocketManagerSymbol::receiveOnSocket(DagNode* message, ObjectSystemRewritingContext& context)
{
  int fd;
  ActiveSocket* record;
  if (!findSocketRecord(addressee(message), fd, record))
    {
      noSocket(message);
      return false;
    }
  // The mirror of the test in sendOnSocket: a waiting send is no obstacle, while a second receive,
  // a listener or an unfinished connection is.
  if ((record->state & ~SEND_PENDING) != 0)
    {
      declinedBy(addressee(message), message);
      return false;
    }
  readOnce(fd, *record, message, context);
  return true;
}

bool
SocketManagerSymbol::closeSocket(DagNode* message, ObjectSystemRewritingContext& context)
{
  int fd;
  ActiveSocket* record;
  if (!findSocketRecord(addressee(message), fd, record))
    {
      noSocket(message);
      return false;
    }
  // The empty reason marks a close that was asked for. The sender gets its reply through this
  // call, as do other objects still waiting on the socket.
  replyClosedSocket(fd, "", message, &context);
  return true;
}

//
// Reading and writing, for requests and callbacks alike.
//

// One read of at most READ_SIZE bytes; a read that would block leaves the
// request waiting for the descriptor to become readable.
void
SocketManagerSymbol::readOnce(int fd, ActiveSocket& record, DagNode* message, ObjectSystemRewritingContext& context)
{
  char buffer[READ_SIZE];
  ssize_t n;
  do
    n = read(fd, buffer, READ_SIZE);
  while (n == -1 && errno == EINTR);
  if (n > 0)
    {
      // Both lines matter only when a waiting receive is being finished; for a request answered at
      // once there is nothing to clear. One receive gets one reply, even if more bytes are ready:
      // those stay for the next receive.
      record.state &= ~RECEIVE_PENDING;
      record.readRequest.clear();
      replyReceived(buffer, static_cast<std::size_t>(n), message, context);
    }
  else if (n == 0)
    replyClosedSocket(fd, "", message, &context);
  else if (errno == EAGAIN || errno == EWOULDBLOCK)
    {
      // Setting the same request again is fine when a wake-up brought no data. The descriptor must
      // be watched anew each time, because the event loop removes the interest before it calls
      // back.
      record.state |= RECEIVE_PENDING;
      record.readRequest.set(message, &context);
      watchFd(POLLIN, fd, -1);
    }
  else
    replyClosedSocket(fd, systemText(errno), message, &context);
}

// Writes what the send has left; the cursor and the count of bytes left
// move together, and what a full buffer refuses waits for the descriptor
// to become writable.
void
SocketManagerSymbol::writeSome(int fd, ActiveSocket& record, DagNode* message, ObjectSystemRewritingContext& context)
{
  // May be called with a fresh send or to continue one. It makes a single successful write and
  // does not loop until the buffer is empty: the rest waits for the next onWritable, so a long
  // text cannot keep the event loop from other work.
  ssize_t n;
  do
    n = send(fd, record.sendBuffer.data() + record.sendCursor, record.sendRemaining, SEND_FLAGS);
  while (n == -1 && errno == EINTR);
  if (n == -1)
    {
      if (errno != EAGAIN && errno != EWOULDBLOCK)
        {
          replyClosedSocket(fd, systemText(errno), message, &context);
          return;
        }
      // A full buffer counts as zero bytes written, which leaves the cursor where it is and falls
      // through to the waiting code below.
      n = 0;
    }
  // For a text of 10 bytes of which 4 are taken, the cursor becomes 4 and 6 remain, so the next
  // send starts at the fifth byte. Their sum stays 10 throughout.
  record.sendCursor += static_cast<std::size_t>(n);
  record.sendRemaining -= static_cast<std::size_t>(n);
  if (record.sendRemaining == 0)
    {
      // The send is answered only when its last byte has been handed to the system. The buffer's
      // storage is given back so that an idle socket does not keep a large text.
      record.state &= ~SEND_PENDING;
      record.writeRequest.clear();
      record.sendBuffer.clear();
      record.sendBuffer.shrink_to_fit();
      replySent(message, context);
      return;
    }
  record.state |= SEND_PENDING;
  record.writeRequest.set(message, &context);
  // This adds POLLOUT to whatever interest is there, so a receive waiting on the same descriptor
  // keeps its POLLIN.
  watchFd(POLLOUT, fd, -1);
}

//
// Callbacks of the event loop.
//

void
SocketManagerSymbol::onReadable(int fd)
{
  auto i = activeSockets.find(fd);
  if (i == activeSockets.end())
    return;
  ActiveSocket& record = i->second;
  if (!record.readRequest.waiting())
    return;
  // Message and context are taken out of the slot first, since the code below may clear the slot
  // or erase the whole record before they are used.
  DagNode* message = record.readRequest.message.getNode();
  ObjectSystemRewritingContext& context = *record.readRequest.context;
  if (record.state & RECEIVE_PENDING)
    {
      readOnce(fd, record, message, context);
      return;
    }
  if (record.state & ACCEPT_PENDING)
    {
      int newFd;
      sockaddr_in peer;
      socklen_t peerLength = sizeof(peer);
      do
        newFd = accept(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength);
      while (newFd == -1 && errno == EINTR);
      if (newFd == -1 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
          // The connection went before it could be taken: wait for another.
          watchFd(POLLIN, fd, -1);
          return;
        }
      // Kept because updating the record may change errno before the failure is reported.
      int savedErrno = errno;
      // Restored whether the accept succeeded or failed, so the listener can take the next
      // acceptClientMsg in either case.
      record.state = LISTENER;
      record.readRequest.clear();
      if (newFd >= 0)
        acceptedDescriptor(newFd, peer, message, context);
      else
        replySocketError(systemText(savedErrno), message, context);
    }
}

void
SocketManagerSymbol::onWritable(int fd)
{
  auto i = activeSockets.find(fd);
  if (i == activeSockets.end())
    return;
  ActiveSocket& record = i->second;
  if (!record.writeRequest.waiting())
    return;
  DagNode* message = record.writeRequest.message.getNode();
  ObjectSystemRewritingContext& context = *record.writeRequest.context;
  if (record.state & CONNECT_PENDING)
    {
      int error = 0;
      socklen_t length = sizeof(error);
      // Writability only says that the attempt is over; SO_ERROR says how it ended, with 0 for
      // success. If the query itself fails, its errno stands in as the reason to treat the
      // connection as failed.
      if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == -1)
        error = errno;
      if (error != 0)
        {
          connectionFailed(fd, record);
          return;
        }
      record.state &= ~CONNECT_PENDING;
      record.writeRequest.clear();
      // The name moves from one map to the other: removed here, registered as an external object
      // by replyCreatedSocket. Left in both, it would be released twice with the context.
      context.deleteObjectInCreation(socketName(fd));
      replyCreatedSocket(fd, message, context);
      return;
    }
  if (record.state & SEND_PENDING)
    writeSome(fd, record, message, context);
}

// A connection in progress that fails, however the event loop reports it,
// answers its request as a failed connection: the requester learns of no
// socket it was never given.
void
SocketManagerSymbol::onError(int fd)
{
  auto i = activeSockets.find(fd);
  if (i == activeSockets.end())
    return;
  ActiveSocket& record = i->second;
  if (record.state & CONNECT_PENDING)
    {
      connectionFailed(fd, record);
      return;
    }
  if (record.state & (RECEIVE_PENDING | SEND_PENDING))
    {
      int error = 0;
      socklen_t length = sizeof(error);
      if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == -1)
        error = errno;
      // There is no close request to answer, hence the null message and context; the recipients
      // come from the read and write slots of the record.
      replyClosedSocket(fd, systemText(error), nullptr, nullptr);
    }
}

// The event loop tests POLLIN before POLLHUP, so when a waiting receive can still read something
// the socket gets onReadable instead and the remaining bytes are delivered first.
void
SocketManagerSymbol::onHangUp(int fd)
{
  auto i = activeSockets.find(fd);
  if (i == activeSockets.end())
    return;
  ActiveSocket& record = i->second;
  if (record.state & CONNECT_PENDING)
    connectionFailed(fd, record);
  else if (record.state & (RECEIVE_PENDING | SEND_PENDING))
    replyClosedSocket(fd, "hung up callback", nullptr, nullptr);
}

void
SocketManagerSymbol::connectionFailed(int fd, ActiveSocket& record)
{
  // Erasing the record destroys the write slot, so its message and context are read beforehand.
  // The name was never registered as an external object, so only the entry for objects in creation
  // is removed.
  DagNode* message = record.writeRequest.message.getNode();
  ObjectSystemRewritingContext& context = *record.writeRequest.context;
  context.deleteObjectInCreation(socketName(fd));
  unwatchFd(fd);
  close(fd);
  activeSockets.erase(fd);
  replySocketError("failed to connect", message, context);
}

//
// Replies.
//

DagNode*
SocketManagerSymbol::socketName(int fd)
{
  // Each call builds a new dag, yet it serves as a key for deletion because the context's maps
  // compare names by dag order and not by address. Descriptor 7 gives socketOidSymbol applied to
  // the natural 7.
  Vector<DagNode*> args(1);
  args[0] = static_cast<SuccSymbol*>(succSymbol)->makeNaturalDag(static_cast<std::uint64_t>(fd));
  return socketOidSymbol->createDagNode(args);
}

void
SocketManagerSymbol::reply(Symbol* replySymbol,
                           std::initializer_list<DagNode*> arguments,
                           DagNode* receiver,
                           ObjectSystemRewritingContext& context)
{
  bufferReply(context, receiver, replySymbol, arguments);
}

void
SocketManagerSymbol::replyCreatedSocket(int fd, DagNode* message, ObjectSystemRewritingContext& context)
{
  DagNode* name = socketName(fd);
  context.addExternalObject(name, this);
  // The reply reverses the direction of the request: its first argument is the request's sender,
  // its second the request's addressee. The other replies follow the same order.
  reply(createdSocketMsg, {sender(message), addressee(message), name}, sender(message), context);
}

void
SocketManagerSymbol::replyAcceptedClient(int fd,
                                         const char* address,
                                         DagNode* message,
                                         ObjectSystemRewritingContext& context)
{
  DagNode* name = socketName(fd);
  context.addExternalObject(name, this);
  reply(acceptedClientMsg,
        {sender(message), addressee(message), makeText(address, std::strlen(address)), name},
        sender(message),
        context);
}

void
SocketManagerSymbol::replySent(DagNode* message, ObjectSystemRewritingContext& context)
{
  reply(sentMsg, {sender(message), addressee(message)}, sender(message), context);
}

void
SocketManagerSymbol::replyReceived(const char* data,
                                   std::size_t length,
                                   DagNode* message,
                                   ObjectSystemRewritingContext& context)
{
  reply(receivedMsg, {sender(message), addressee(message), makeText(data, length)}, sender(message), context);
}

void
SocketManagerSymbol::replySocketError(const std::string& reason, DagNode* message, ObjectSystemRewritingContext& context)
{
  reply(socketErrorMsg,
        {sender(message), addressee(message), makeText(reason.data(), reason.size())},
        sender(message),
        context);
}

// Every request still waiting on the socket is answered too, so that no
// object waits for a reply from a socket that is gone; an object that
// both closes and waits hears of it once.
void
SocketManagerSymbol::replyClosedSocket(int fd,
                                       const std::string& reason,
                                       DagNode* message,
                                       ObjectSystemRewritingContext* context)
{
  // The socket must have a record: at() throws if it does not. Afterwards both the record and any
  // reference to it are gone, so callers must not touch theirs again.
  ActiveSocket& record = activeSockets.at(fd);
  struct Recipient
  {
    DagNode* message;
    ObjectSystemRewritingContext* context;
  };
  // Three are enough: the request in hand, the one in the read slot and the one in the write slot.
  Recipient recipients[3];
  int nrRecipients = 0;
  auto add = [&](DagNode* m, ObjectSystemRewritingContext* c) {
    if (m == nullptr)
      return;
    for (int i = 0; i < nrRecipients; ++i)
      {
        // Only senders are compared, and the first entry wins. If A closes while A waits to
        // receive and B waits to send, the list is A's close and B's send: two replies, not three.
        if (sender(recipients[i].message)->equal(sender(m)))
          return;
      }
    recipients[nrRecipients++] = {m, c};
  };
  add(message, context);
  add(record.readRequest.message.getNode(), record.readRequest.context);
  add(record.writeRequest.message.getNode(), record.writeRequest.context);
  // Copied, like the recipients, before the record that holds it is erased.
  ObjectSystemRewritingContext* owner = record.owner;

  unwatchFd(fd);
  close(fd);
  activeSockets.erase(fd);
  // The name must go from the context too. The system may give the same number to a later socket,
  // and until then a message to the old name would still be offered to this manager.
  if (owner != nullptr)
    owner->deleteExternalObject(socketName(fd));
  if (nrRecipients == 0)
    return;
  // One text dag is shared by all the replies.
  DagNode* text = makeText(reason.data(), reason.size());
  for (int i = 0; i < nrRecipients; ++i)
    {
      DagNode* m = recipients[i].message;
      reply(closedSocketMsg, {sender(m), addressee(m), text}, sender(m), *recipients[i].context);
    }
}

//
// Built-in data of messages.
//

bool
SocketManagerSymbol::getPort(DagNode* d, int& port) const
{
  // The limit keeps the later cast to 16 bits exact: 65535 fits, whereas 65536 would turn into
  // port 0.
  return static_cast<SuccSymbol*>(succSymbol)->naturalOfDagAsInt(d, port) && port <= 65535;
}

bool
SocketManagerSymbol::getText(DagNode* d, std::string& text) const
{
  // Comparing the symbol first is what makes the cast to StringDagNode below valid.
  if (d->symbol() != stringSymbol)
    return false;
  const Rope& value = static_cast<StringDagNode*>(d)->getValue();
  // The string is sized first because the rope copies its characters straight into that storage.
  text.resize(value.length());
  value.copy(text.data());
  return true;
}

DagNode*
SocketManagerSymbol::makeText(const char* bytes, std::size_t length) const
{
  // The length is passed on explicitly because received data may contain zero bytes, at which a
  // measured C string would end.
  return new StringDagNode(static_cast<StringSymbol*>(stringSymbol), Rope(bytes, length));
}

//
// Advisories for refused requests.
//

void
SocketManagerSymbol::declinedMalformed(DagNode* message)
{
  IssueAdvisory("socket manager declined malformed message " << quoted(static_cast<const DagNode*>(message)) << ".");
}

void
SocketManagerSymbol::noSocket(DagNode* message)
{
  IssueAdvisory("no socket to receive message " << quoted(static_cast<const DagNode*>(message)) << ".");
}

void
SocketManagerSymbol::declinedBy(DagNode* socket, DagNode* message)
{
  IssueAdvisory(static_cast<const DagNode*>(socket) << " declined message " << quoted(static_cast<const DagNode*>(message)) << ".");
}
