// UserLevelRewritingContext: break points, stepping and the debugger.
//
// Every trace hook first asks handleDebug whether to stop: because the user
// pressed Control-C, because a break point was hit, or because the last
// debugger command was a single step. Stopping runs the command loop
// nested, one debugger level deeper, until resume, abort or step ends it;
// where prints the chain of contexts and loops again.
#include <iostream>

#include "core/statements/Equation.hh"
#include "core/statements/Rule.hh"
#include "core/statements/SortConstraint.hh"
#include "core/Symbol.hh"
#include "interpreter/CommandLoop.hh"
#include "interpreter/Interpreter.hh"
#include "interpreter/Lexer.hh"
#include "interpreter/SignalHandlers.hh"
#include "interpreter/UserLevelRewritingContext.hh"

namespace
{
const char* const purposeText[] = {
  "which arose while checking a condition during the evaluation of:",
  "which arose while doing a sort computation during the evaluation of:",
  "which arose in some unknown manner during the evaluation of:",
  "which arose while executing a top level command.",
  "which arose while doing a meta-evaluation requested by:",
};

bool
traceOn()
{
  return (interpreter->getFlags() & Interpreter::TRACE) != 0;
}

void
leaveDebugger()
{
  --debugLevel;
  setPrompt();
}

void
announceBreak(const Symbol* symbolBreak, const PreEquation* statementBreak)
{
  if (symbolBreak != nullptr)
    std::cout << "break on symbol: " << Token::name(symbolBreak->id()) << '\n';
  else if (statementBreak != nullptr)
    {
      const char* kind = dynamic_cast<const SortConstraint*>(statementBreak) != nullptr ? "membership axiom"
                         : dynamic_cast<const Equation*>(statementBreak) != nullptr  ? "equation"
                                                                                       : "rule";
      std::cout << "break on labeled " << kind << ":\n" << statementBreak << '\n';
    }
}
}  // namespace

bool
UserLevelRewritingContext::handleDebug(DagNode* subject, const PreEquation* statement)
{
  if (abortFlag)
    return true;
  const Symbol* symbolBreak = nullptr;
  const PreEquation* statementBreak = nullptr;
  if (interpreter->getFlags() & Interpreter::BREAK)
    {
      const Interpreter::NameSet& breaks = interpreter->getBreakSelected();
      if (breaks.contains(subject->symbol()->id()))
        symbolBreak = subject->symbol();
      else if (statement != nullptr && statement->getLabel() != -1 && breaks.contains(statement->getLabel()))
        statementBreak = statement;
    }
  if (!stepFlag && !interrupted && symbolBreak == nullptr && statementBreak == nullptr)
    return !traceOn();

  ++debugLevel;
  setPrompt();
  if (interrupted)
    {
      // The debugger reads from the terminal, so the files being read are
      // given up.
      if (!interactive)
        {
          std::cout << '\n';
          cleanUpLexer();
        }
      interrupted = 0;
    }
  else
    announceBreak(symbolBreak, statementBreak);
  stepFlag = false;
  RewritingContext::traceNeeded = (interpreter->getFlags() & Interpreter::TRACE_NEEDED_MASK) != 0;

  for (;;)
    {
      switch (commandLoop())
        {
        case RESUME:
          leaveDebugger();
          return !traceOn();
        case ABORT:
          abortFlag = true;
          RewritingContext::traceNeeded = true;
          leaveDebugger();
          return true;
        case STEP:
          stepFlag = true;
          RewritingContext::traceNeeded = true;
          leaveDebugger();
          return false;
        case WHERE:
          printWhere(std::cout);
          break;
        default:
          break;
        }
    }
}

void
UserLevelRewritingContext::printWhere(std::ostream& s)
{
  s << "Current term is:\n";
  for (UserLevelRewritingContext* context = this; context != nullptr; context = context->parent)
    {
      // Reductions made aside for conditions, innermost first, each as
      // the subcontext it stands for.
      int nrAside = context->getNrAsideReductions();
      for (int i = nrAside; i >= 0; --i)
        {
          s << (i == 0 ? context->root() : context->getAsideReduction(i - 1)) << '\n';
          if (interrupted)
            {
              interrupted = 0;
              return;
            }
          s << purposeText[i == 0 ? context->purpose : static_cast<int>(CONDITION_CHECK)] << '\n';
        }
    }
}
