// Terminal input through the line editor or plain reads, and the set-up of
// the wrap buffers.
#include "interpreter/TerminalIo.hh"

#include <cerrno>
#include <csignal>
#include <iostream>

#include <libtecla.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "interpreter/AutoWrapBuffer.hh"
#include "interpreter/SignalHandlers.hh"

namespace
{
int
terminalWidth(int fd)
{
  winsize size;
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
    return size.ws_col;
  return 80;
}

// The line editor caught an interrupt and abandoned the line. That is not
// the end of the input: with the interrupt handler installed it counts as
// an interrupt; without it (batch mode) the interrupt has its default
// effect.
void
interruptedWhileEditing()
{
  struct sigaction current;
  if (sigaction(SIGINT, nullptr, &current) != 0)
    return;
  if (current.sa_handler == interruptHandler)
    noteInterrupt();
  else if (current.sa_handler == SIG_DFL)
    std::raise(SIGINT);
}

AutoWrapBuffer*
wrapStream(std::ostream& stream, int fd)
{
  AutoWrapBuffer* wrap = new AutoWrapBuffer(stream.rdbuf(), terminalWidth(fd));
  stream.rdbuf(wrap);
  stream.clear();
  return wrap;
}
}

TerminalIo::~TerminalIo()
{
  // The wrap buffers stay installed on the standard streams, which are
  // flushed after every static object is gone, so they are never deleted.
  if (lineEditor != nullptr)
    del_GetLine(lineEditor);
}

void
TerminalIo::setCommandLineEditing(int lineLength, int historySize)
{
  lineEditor = new_GetLine(lineLength, historySize);
  if (lineEditor != nullptr)
    gl_trap_signal(lineEditor, SIGINT, GLS_RESTORE_SIG | GLS_RESTORE_TTY, GLS_ABORT, EINTR);
}

void
TerminalIo::setAutoWrap()
{
  wrapOut = wrapStream(std::cout, STDOUT_FILENO);
  wrapErr = wrapStream(std::cerr, STDERR_FILENO);
}

int
TerminalIo::readPlain(int fd, char* buffer, int size)
{
  ssize_t n = read(fd, buffer, static_cast<size_t>(size));
  return n > 0 ? static_cast<int>(n) : 0;
}

int
TerminalIo::getInput(char* buffer, int size, std::FILE* file)
{
  if (file != stdin)
    return readPlain(fileno(file), buffer, size);
  if (lineEditor == nullptr)
    {
      if (!prompted)
        {
          // The prompt goes past the wrap buffer: held back at its
          // trailing blank, it would show up only in front of the
          // command's output, after the line the user typed.
          std::cout.flush();
          std::streambuf* out = wrapOut != nullptr ? wrapOut->getOutputBuffer() : std::cout.rdbuf();
          out->sputn(prompt.data(), static_cast<std::streamsize>(prompt.size()));
          out->pubsync();
          prompted = true;
        }
      return readPlain(STDIN_FILENO, buffer, size);
    }
  if (pendingLine == nullptr)
    {
      const char* line = gl_get_line(lineEditor, (prompted ? continuationPrompt : prompt).c_str(), nullptr, 0);
      GlTerminalSize terminalSize = gl_terminal_size(lineEditor, 80, 25);
      if (wrapOut != nullptr)
        wrapOut->setLineWidth(terminalSize.ncolumn);
      if (wrapErr != nullptr)
        wrapErr->setLineWidth(terminalSize.ncolumn);
      prompted = true;
      if (line == nullptr)
        {
          if (gl_return_status(lineEditor) == GLR_SIGNAL && gl_last_signal(lineEditor) == SIGINT)
            interruptedWhileEditing();
          return 0;
        }
      pendingLine = line;
    }
  int count = 0;
  while (count < size)
    {
      char c = *pendingLine;
      if (c == '\0')
        {
          pendingLine = nullptr;
          break;
        }
      buffer[count++] = c;
      ++pendingLine;
    }
  if (pendingLine != nullptr && *pendingLine == '\0')
    pendingLine = nullptr;
  return count;
}
