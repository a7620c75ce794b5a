// Interpreter flags and name sets.
#include "interpreter/Interpreter.hh"

#include <fstream>

#include "interpreter/EngineSwitches.hh"
#include "interpreter/SuspendedCommand.hh"
#include "interpreter/XmlCommandLog.hh"

// The database evaluates module expressions through the cache and the
// views, later bases: it only stores the references while it is
// constructed.
Interpreter::Interpreter() : ModuleDatabase(static_cast<ModuleCache&>(*this), static_cast<ViewDatabase&>(*this)) {}

Interpreter::~Interpreter()
{
  clearContinueInfo();
  endXmlLog();
}

void
Interpreter::clearContinueInfo()
{
  suspended.reset();
}

void
Interpreter::setFlag(unsigned flag, bool polarity)
{
  if (polarity)
    flags |= flag;
  else
    flags &= ~flag;
  setTraceNeeded((flags & TRACE_NEEDED_MASK) != 0);
}

void
Interpreter::setPrintFlag(unsigned flag, bool polarity)
{
  if (polarity)
    printFlags |= flag;
  else
    printFlags &= ~flag;
}

void
Interpreter::addPendingName(const Vector<Token>& name)
{
  pendingNames.insert(Token::tokensToEscapedNameCode(name));
}

void
Interpreter::updateNameSet(NameSet& target, bool add)
{
  if (add)
    target.insert(pendingNames.begin(), pendingNames.end());
  else
    {
      for (int code : pendingNames)
        target.erase(code);
    }
  pendingNames.clear();
}
