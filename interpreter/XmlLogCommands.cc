// Interpreter: opening and closing the XML command log.
//
// The log is opened once, for the command-line option, and closed when the
// process ends normally, which completes the document.
#include <fstream>
#include <memory>

#include "foundation/Diagnostics.hh"
#include "foundation/LineNumber.hh"
#include "interpreter/Interpreter.hh"
#include "interpreter/XmlCommandLog.hh"
#include "search/RewriteSequenceSearch.hh"

void
Interpreter::beginXmlLog(const char* fileName)
{
  endXmlLog();
  auto file = std::make_unique<std::ofstream>(fileName, std::ios::out | std::ios::trunc);
  if (!*file)
    {
      IssueWarning(LineNumber(LineNumber::COMMAND_LINE) << ": couldn't open XML log file " << quoted(fileName));
      return;
    }
  xmlLogFile = std::move(file);
  xmlCommandLog = std::make_unique<XmlCommandLog>(*xmlLogFile);
}

// The writer goes first: it completes the document in the file.
void
Interpreter::endXmlLog()
{
  xmlCommandLog.reset();
  xmlLogFile.reset();
}

void
Interpreter::logSearchResult(std::int64_t solutionNr, const IntervalTimer& timer, const RewriteSequenceSearch* state)
{
  if (xmlCommandLog != nullptr)
    xmlCommandLog->logSearchResult(
      solutionNr, *state, timer, flags & SHOW_STATS, flags & SHOW_TIMING, flags & SHOW_BREAKDOWN);
}
