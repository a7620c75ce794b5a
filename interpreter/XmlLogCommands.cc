// Interpreter: opening and closing the XML command log.
//
// The log is opened once, for the command-line option, and closed when the
// process ends normally, which completes the document.
#include <fstream>

#include "foundation/Diagnostics.hh"
#include "foundation/LineNumber.hh"
#include "interpreter/Interpreter.hh"
#include "interpreter/XmlCommandLog.hh"
#include "search/RewriteSequenceSearch.hh"

void
Interpreter::beginXmlLog(const char* fileName)
{
  endXmlLog();
  auto* file = new std::ofstream(fileName, std::ios::out | std::ios::trunc);
  if (!*file)
    {
      delete file;
      IssueWarning(LineNumber(LineNumber::COMMAND_LINE) << ": couldn't open XML log file " << quoted(fileName));
      return;
    }
  xmlLog = file;
  xmlBuffer = new XmlCommandLog(*xmlLog);
}

void
Interpreter::endXmlLog()
{
  delete xmlBuffer;
  xmlBuffer = nullptr;
  delete xmlLog;
  xmlLog = nullptr;
}

void
Interpreter::logSearchResult(std::int64_t solutionNr, const IntervalTimer& timer, const RewriteSequenceSearch* state)
{
  if (xmlBuffer != nullptr)
    xmlBuffer->logSearchResult(
      solutionNr, *state, timer, flags & SHOW_STATS, flags & SHOW_TIMING, flags & SHOW_BREAKDOWN);
}
