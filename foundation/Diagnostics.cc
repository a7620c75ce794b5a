// Storage for the process-wide switches and the message prefixes.
#include "foundation/Diagnostics.hh"

#include <cstdlib>

#include <unistd.h>

bool advisoryEnabled = true;
bool alwaysAdvise = false;
bool verboseEnabled = false;
volatile std::sig_atomic_t interrupted = 0;
InternalErrorHandler internalErrorHandlerSlot = nullptr;

std::ostream&
warningPrefix(std::ostream& s)
{
  return s << TermAttribute(TermAttribute::RED) << "Warning: " << TermAttribute(TermAttribute::RESET);
}

std::ostream&
advisoryPrefix(std::ostream& s)
{
  return s << TermAttribute(TermAttribute::GREEN) << "Advisory: " << TermAttribute(TermAttribute::RESET);
}

void
fatalInternalError(const char* text)
{
  std::cout.flush();
  std::cerr << text << std::endl;
  std::abort();
}

void
fatalOutOfMemory()
{
  // What standard output holds already needs no more memory to be written.
  std::cout.flush();
  static const char text[] = "\nFatal error: out of memory.\n";
  if (write(STDERR_FILENO, text, sizeof(text) - 1) < 0)
    _exit(1);
  _exit(1);
}
