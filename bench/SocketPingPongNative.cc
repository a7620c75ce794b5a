// The native peer of the socket ping-pong benchmark (bench/sockets): one
// process, one thread, a listener, a client and the accepted connection on
// the loopback interface, all non-blocking and waited on with poll, as the
// interpreter's event loop does. The client sends "ping", the server
// answers "pong", for a number of rounds; the figures are messages per
// second and microseconds per round trip.
//
// SocketPingPongNative [ROUNDS]; 20000 rounds by default.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
[[noreturn]] void
die(const char* what)
{
  std::perror(what);
  std::exit(1);
}

void
makeNonblocking(int fd)
{
  int flags = fcntl(fd, F_GETFL);
  if (flags == -1 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) == -1)
    die("fcntl");
}

void
waitFor(int fd, short events)
{
  pollfd p{fd, events, 0};
  while (poll(&p, 1, -1) == -1)
    {
      if (errno != EINTR)
        die("poll");
    }
}

// Writes all of a short message, waiting while the socket is full.
void
sendAll(int fd, const char* text, std::size_t length)
{
  while (length > 0)
    {
      ssize_t n = send(fd, text, length, MSG_NOSIGNAL);
      if (n > 0)
        {
          text += n;
          length -= static_cast<std::size_t>(n);
        }
      else if (n == -1 && (errno == EAGAIN || errno == EWOULDBLOCK))
        waitFor(fd, POLLOUT);
      else if (n == -1 && errno != EINTR)
        die("send");
    }
}

// Reads exactly `length` bytes, waiting while none are there.
void
receiveAll(int fd, char* buffer, std::size_t length)
{
  while (length > 0)
    {
      ssize_t n = read(fd, buffer, length);
      if (n > 0)
        {
          buffer += n;
          length -= static_cast<std::size_t>(n);
        }
      else if (n == 0)
        {
          std::fprintf(stderr, "peer closed\n");
          std::exit(1);
        }
      else if (errno == EAGAIN || errno == EWOULDBLOCK)
        waitFor(fd, POLLIN);
      else if (errno != EINTR)
        die("read");
    }
}
}  // namespace

int
main(int argc, char** argv)
{
  long rounds = argc > 1 ? std::atol(argv[1]) : 20000;
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  if (listener == -1)
    die("socket");
  sockaddr_in address;
  std::memset(&address, 0, sizeof(address));
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == -1 || listen(listener, 1) == -1)
    die("bind");
  socklen_t length = sizeof(address);
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  makeNonblocking(listener);

  int client = socket(AF_INET, SOCK_STREAM, 0);
  makeNonblocking(client);
  if (connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == -1 && errno != EINPROGRESS)
    die("connect");
  waitFor(listener, POLLIN);
  int server = accept(listener, nullptr, nullptr);
  if (server == -1)
    die("accept");
  makeNonblocking(server);
  waitFor(client, POLLOUT);

  char buffer[4];
  auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < rounds; ++i)
    {
      sendAll(client, "ping", 4);
      receiveAll(server, buffer, 4);
      sendAll(server, "pong", 4);
      receiveAll(client, buffer, 4);
    }
  std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  close(client);
  close(server);
  close(listener);

  double seconds = elapsed.count();
  std::printf("native ping-pong: %ld rounds in %.0f ms: %.0f messages/second, %.1f us per round trip\n",
              rounds,
              seconds * 1000,
              2.0 * static_cast<double>(rounds) / seconds,
              seconds * 1e6 / static_cast<double>(rounds));
  return 0;
}
