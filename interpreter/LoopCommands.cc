// Interpreter: loop mode. The loop command rewrites an initial state
// loop(input, state, output); every later line of input typed in
// parentheses goes into the kept state, which is rewritten again, and the
// output part of the result is printed after each step.
//
// The kept state is the rewriting context of the last step, with one
// protection on its module, exactly as a rewrite keeps it, so continue
// rewrites it further; any other command that begins rewriting drops it.
// The tokens of the last loop command are kept for good, so that a line of
// input without a state can start the loop again.
#include <cstring>
#include <iostream>

#include "builtins/LoopSymbol.hh"
#include "core/DagNode.hh"
#include "core/Term.hh"
#include "foundation/Diagnostics.hh"
#include "foundation/IntervalTimer.hh"
#include "foundation/TermAttribute.hh"
#include "interpreter/CommandLoop.hh"
#include "interpreter/Interpreter.hh"
#include "interpreter/SuspendedCommand.hh"
#include "interpreter/UserLevelRewritingContext.hh"
#include "modules/VisibleModule.hh"

namespace
{
bool
isSpecial(const char* text)
{
  return text[0] != '\0' && text[1] == '\0' && std::strchr("()[]{},", text[0]) != nullptr;
}

// The terminal attribute of a style or colour letter after a backslash,
// or -1.
int
attributeOfLetter(char c)
{
  static const char letters[] = "!?ufxhprgybmcwPRGYBMCW";
  const char* p = c == '\0' ? nullptr : std::strchr(letters, c);
  return p == nullptr ? -1 : static_cast<int>(p - letters) + TermAttribute::BOLD;
}

void
printLoopOutput(const Vector<int>& tokens)
{
  bool blankDue = false;
  bool resetDue = false;
  auto word = [&](const char* text, std::size_t length) {
    if (blankDue)
      std::cout << ' ';
    std::cout.write(text, static_cast<std::streamsize>(length));
    blankDue = true;
  };
  for (int code : tokens)
    {
      const char* text = Token::name(code);
      std::size_t length = std::strlen(text);
      if (isSpecial(text))
        {
          std::cout << text[0];
          blankDue = false;
        }
      else if (length == 2 && text[0] == '\\')
        {
          char c = text[1];
          if (c == 'n' || c == 't' || c == 's')
            {
              std::cout << (c == 'n' ? '\n' : c == 't' ? '\t' : ' ');
              blankDue = false;
            }
          else if (c == '\\')
            word("\\", 1);
          else if (c == 'o')
            {
              std::cout << TermAttribute(TermAttribute::RESET);
              resetDue = false;
            }
          else if (int a = attributeOfLetter(c); a != -1)
            {
              std::cout << TermAttribute(a);
              resetDue = true;
            }
          else
            word(text, length);
        }
      else if (length == 3 && text[0] == '\\' && text[1] == '`' && isSpecial(text + 2))
        word(text + 2, 1);
      else
        word(text, length);
    }
  if (resetDue)
    std::cout << TermAttribute(TermAttribute::RESET);
  std::cout << '\n';
}
}  // namespace

void
Interpreter::loop(const Vector<Token>& subject)
{
  VisibleModule* module = flatModuleOf(currentModule);
  if (module == nullptr)
    return;
  Term* term = module->parseTerm(subject);
  if (term == nullptr)
    return;
  DagNode* d = makeDag(term);
  if (d == nullptr)
    return;
  loopTokens = subject;
  beginRewriting(module);
  loopStep(d, module);
}

void
Interpreter::loopStep(DagNode* d, ImportModule* module)
{
  UserLevelRewritingContext* context = new UserLevelRewritingContext(d);
  if (flags & CLEAR_RULES)
    module->resetRules();
  IntervalTimer timer((flags & SHOW_LOOP_TIMING) != 0);
  context->rewrite(NONE);
  timer.stop();
  clearContinueInfo();
  if (UserLevelRewritingContext::aborted())
    {
      delete context;
      module->releaseProtection();
      clearDebugFlags();
      return;
    }
  if (flags & SHOW_LOOP_STATS)
    printStats(timer, *context, (flags & SHOW_LOOP_TIMING) != 0);
  DagNode* result = context->root();
  if (LoopSymbol* l = dynamic_cast<LoopSymbol*>(result->symbol()); l != nullptr && l->ready())
    {
      Vector<int> output;
      l->extractOutput(result, output);
      printLoopOutput(output);
    }
  else
    {
      if (result->getSortIndex() == Sort::SORT_UNKNOWN)
        result->symbol()->computeBaseSort(result);
      std::cout << "non-loop result " << result->getSort() << ": " << result << '\n';
    }
  std::cout.flush();
  keepContext(context, module, RewriteContinuation::REWRITE);
  clearDebugFlags();
}

bool
Interpreter::continueLoop(const Vector<Token>& line)
{
  UserLevelRewritingContext* context = suspended == nullptr ? nullptr : suspended->getRewritingContext();
  if (context == nullptr)
    {
      IssueWarning("no loop state.");
      return false;
    }
  DagNode* state = context->root();
  LoopSymbol* l = dynamic_cast<LoopSymbol*>(state->symbol());
  if (l == nullptr || !l->ready())
    {
      IssueWarning("bad loop state.");
      return false;
    }
  // The new state is made while the old context still protects its parts.
  DagNode* next = l->injectInput(state, line);
  ImportModule* module = suspended->takeModule();
  clearContinueInfo();
  loopStep(next, module);
  return true;
}

void
Interpreter::loopInput(const Vector<Token>& input)
{
  if (continueLoop(input))
    return;
  if (loopTokens.empty())
    return;
  Vector<Token> line(input);
  IssueAdvisory("attempting to reinitialize loop.");
  VisibleModule* module = flatModuleOf(currentModule);
  Term* term = module == nullptr ? nullptr : module->parseTerm(loopTokens);
  DagNode* d = term == nullptr ? nullptr : makeDag(term);
  if (d == nullptr)
    {
      IssueAdvisory("unable to reinitialize loop.");
      return;
    }
  beginRewriting(module);
  loopStep(d, module);
  if (!continueLoop(line))
    IssueAdvisory("unable to reinitialize loop.");
}
