// Process-wide diagnostics: the message prefixes, the user's switches that
// lower layers read, and the slot for the internal-error handler.
//
// Messages go to the error stream as a coloured "Warning: " or "Advisory: ",
// the reset sequence, then (for problems tied to an item) its position, ": "
// and the text. Names quoted inside a message are magenta. The interpreter
// owns and sets every switch here; nothing below it writes them.
#ifndef QUIVE_FOUNDATION_DIAGNOSTICS_HH
#define QUIVE_FOUNDATION_DIAGNOSTICS_HH

#include <csignal>
#include <iostream>

#include "foundation/TermAttribute.hh"

// Whether "Advisory: " messages are written.
extern bool advisoryEnabled;
// -always-advise was given: advisories stay on whatever else says.
extern bool alwaysAdvise;
// The verbose setting: some solvers and built-ins write statistics lines.
extern bool verboseEnabled;
// Control-C was pressed (set by the interrupt handler): long searches
// that call no trace hook give up at their next step.
extern volatile std::sig_atomic_t interrupted;

// The handler that ends the process after an internal error, installed by
// the interpreter at start-up; null until then (library errors are then
// not reported).
using InternalErrorHandler = void (*)(int signalNumber);
extern InternalErrorHandler internalErrorHandlerSlot;

// Stream manipulators that write the coloured prefixes.
std::ostream& warningPrefix(std::ostream& s);
std::ostream& advisoryPrefix(std::ostream& s);

// A name, sort or term quoted inside a message: magenta, then reset.
template<typename T>
struct Quoted
{
  const T& value;
};

template<typename T>
inline Quoted<T>
quoted(const T& value)
{
  return Quoted<T>{value};
}

template<typename T>
inline std::ostream&
operator<<(std::ostream& s, const Quoted<T>& q)
{
  return s << TermAttribute(TermAttribute::MAGENTA) << q.value << TermAttribute(TermAttribute::RESET);
}

// IssueWarning(lineNumber << ": text " << quoted(name) << ".") writes one
// whole warning line; IssueAdvisory does the same only while advisories are
// enabled.
#define IssueWarning(output) \
  (std::cerr << warningPrefix << output << std::endl)
#define IssueAdvisory(output) \
  do { if (advisoryEnabled) std::cerr << advisoryPrefix << output << std::endl; } while (false)

// Ends the process after an unrecoverable internal inconsistency: flushes
// standard output, writes the text to the error stream and aborts.
[[noreturn]] void fatalInternalError(const char* text);
// Ends the process with status 1 when memory ran out where the work under
// way cannot be abandoned: flushes standard output (what it holds needs no
// more memory), then writes "Fatal error: out of memory." to the error
// descriptor without allocating.
[[noreturn]] void fatalOutOfMemory();

#endif
