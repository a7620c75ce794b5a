// Interpreter: the commands that turn a term into a result by reduction or
// rule rewriting, the continue command, and parse.
//
// They share one road: the flat module of the current module, the term
// parsed there and made a dag, the echo line, a user-level context, one of
// the engine's loops under a timer, then statistics and the "result " line.
// rewrite, frewrite and erewrite keep their context, with one protection
// on the module, for continue; everything else releases both at once. An
// aborted computation prints nothing and keeps nothing.
//
// erewrite rewrites fairly with external objects taking part and, when a
// traversal makes no progress, waits in the event loop for replies from
// outside. An interrupt during that wait ends the command with its result,
// and the context goes with it, closing its external objects: the user
// gave up waiting, so nothing is kept to continue.
#include <csignal>
#include <iostream>
#include <memory>
#include <unordered_map>

#include "core/DagNode.hh"
#include "core/stackmachine/Instruction.hh"
#include "core/RawDagArgumentIterator.hh"
#include "core/sorts/Sort.hh"
#include "core/stackmachine/StackMachine.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "core/memory/RootContainer.hh"
#include "foundation/Diagnostics.hh"
#include "foundation/IntervalTimer.hh"
#include "interpreter/AbandonedCommand.hh"
#include "interpreter/CommandLoop.hh"
#include "interpreter/Interpreter.hh"
#include "interpreter/SignalHandlers.hh"
#include "interpreter/SuspendedCommand.hh"
#include "interpreter/UserLevelRewritingContext.hh"
#include "interpreter/XmlCommandLog.hh"
#include "modules/VisibleModule.hh"
#include "objects/PseudoThread.hh"
#include "theories/s/S.hh"

namespace
{
const NamedEntity*
nameOf(const ImportModule* module)
{
  return module;
}

// The subject term of a command, parsed in the flat module of the current
// module; null when there is no usable module or no parse.
Term*
parseSubject(PreModule* current, const Vector<Token>& subject, VisibleModule*& module)
{
  module = Interpreter::flatModuleOf(current);
  return module == nullptr ? nullptr : module->parseTerm(subject);
}

// Normalised (not fully flattened) and marked for an eager context, as
// both the engine and the stack-machine compiler want their subjects.
Term*
prepareSubject(Term* term)
{
  bool changed;
  term = term->normalize(false, changed);
  term->markEager();
  term->markEagerArguments(0, NatSet(), NatSet());
  return term;
}

// The statistics line without its breakdown.
void
printRewriteCount(std::int64_t count, const IntervalTimer& timer, bool showTiming)
{
  std::cout << "rewrites: " << count;
  std::int64_t realTime;
  std::int64_t virtualTime;
  std::int64_t cpuTime;
  if (showTiming && timer.getTimes(realTime, virtualTime, cpuTime))
    Interpreter::printTiming(count, cpuTime, realTime);
  std::cout << '\n';
}

// Fair rewriting that stops at its limit rebuilds the path to the root
// from new nodes whose sorts are not known yet. For the result line their
// sorts are computed from their arguments', bottom up, without rewriting.
// A rebuilt node need not be in normal form modulo its axioms (an
// associative node may hold one of its own symbol's), so each one's sort is
// that of a normalised copy over its arguments' copies; the nodes
// themselves stay as they are, since the suspended traversal goes on from
// their argument positions.
void
computeMissingSorts(DagNode* root, RewritingContext& context)
{
  if (root->getSortIndex() != Sort::SORT_UNKNOWN)
    return;
  struct Copies : SimpleRootContainer
  {
    std::unordered_map<DagNode*, DagNode*> of;

    void
    markReachableNodes() override
    {
      for (auto& [original, copy] : of)
        copy->mark();
    }
  } copies;
  struct Pending
  {
    DagNode* node;
    bool argumentsDone;
  };
  Vector<Pending> stack;
  stack.append({root, false});
  while (!stack.empty())
    {
      Pending& top = stack[stack.length() - 1];
      DagNode* node = top.node;
      if (top.argumentsDone)
        {
          stack.contractTo(stack.length() - 1);
          if (node->getSortIndex() != Sort::SORT_UNKNOWN || copies.of.count(node) != 0)
            continue;
          Vector<DagNode*> args;
          if (RawDagArgumentIterator* a = node->arguments())
            {
              for (; a->valid(); a->next())
                {
                  auto c = copies.of.find(a->argument());
                  args.append(c == copies.of.end() ? a->argument() : c->second);
                }
              delete a;
            }
          DagNode* copy;
          if (S_DagNode* tower = dynamic_cast<S_DagNode*>(node))
            copy = new S_DagNode(node->symbol(), tower->getCount(), args[0]);
          else
            copy = args.empty() ? node->makeClone() : node->symbol()->createDagNode(args);
          copies.of[node] = copy;
          copy->symbol()->normalizeAndComputeSort(copy, context);
          node->setSortIndex(copy->getSortIndex());
          continue;
        }
      top.argumentsDone = true;
      RawDagArgumentIterator* a = node->arguments();
      if (a == nullptr)
        continue;
      for (; a->valid(); a->next())
        {
          DagNode* d = a->argument();
          if (d->getSortIndex() == Sort::SORT_UNKNOWN)
            stack.append({d, false});
        }
      delete a;
    }
}

// Fair traversals until the limit is used up or one makes no progress,
// then a wait for events from outside, which goes on rewriting only when
// callbacks were made. True when an interrupt ended the wait. Replies that
// are still buffered when nothing more can happen have no object to go to
// (the configuration lost it, or shrank to a single element, which is no
// configuration): they would be dropped unseen, so the user is told.
bool
externalRewrite(UserLevelRewritingContext* context, std::int64_t limit)
{
  for (;;)
    {
      bool progress = context->fairTraversalStep(limit);
      if (limit == 0 || UserLevelRewritingContext::aborted())
        return false;
      if (progress)
        continue;
      // Control-C is held back from the test of the interrupt switch until
      // the wait itself, so that one that comes in between still ends it.
      sigset_t interruptOnly;
      sigset_t waitMask;
      sigemptyset(&interruptOnly);
      sigaddset(&interruptOnly, SIGINT);
      sigprocmask(SIG_BLOCK, &interruptOnly, &waitMask);
      int result = interrupted ? int{PseudoThread::WAIT_INTERRUPTED} : PseudoThread::runEventLoop(&waitMask);
      sigprocmask(SIG_SETMASK, &waitMask, nullptr);
      if (result == PseudoThread::CALLBACK_MADE)
        continue;
      if (result & PseudoThread::WAIT_INTERRUPTED)
        {
          clearInterrupt();
          return true;
        }
      if (int n = context->nrBufferedMessages())
        {
          IssueWarning("erewrite stopped with " << n << (n == 1 ? " reply" : " replies")
                                                << " that no object in the configuration received.");
        }
      return false;
    }
}
}  // namespace

// A rewriting context kept for continue, with the way it goes on.
class Interpreter::SuspendedRewrite final : public SuspendedCommand
{
public:
  SuspendedRewrite(Interpreter& interpreter,
                   ImportModule* module,
                   UserLevelRewritingContext* context,
                   RewriteContinuation continuation)
    : SuspendedCommand(interpreter, module, true), context(context), continuation(continuation)
  {
  }

  void
  resume(std::int64_t limit, bool debug) override
  {
    ImportModule* module = takeModule();
    owner.continueRewriting(continuation, context.release(), module, limit, debug);
  }

  UserLevelRewritingContext* getRewritingContext() const override { return context.get(); }

private:
  std::unique_ptr<UserLevelRewritingContext> context;
  const RewriteContinuation continuation;
};

void
Interpreter::keepContext(UserLevelRewritingContext* context, ImportModule* module, RewriteContinuation continuation)
{
  suspended = std::make_unique<SuspendedRewrite>(*this, module, context, continuation);
}

VisibleModule*
Interpreter::flatModuleOf(PreModule* module)
{
  if (module == nullptr)
    return nullptr;
  VisibleModule* flat = module->getFlatModule();
  return flat != nullptr && !flat->isBad() ? flat : nullptr;
}

DagNode*
Interpreter::makeDag(Term* subjectTerm)
{
  subjectTerm = prepareSubject(subjectTerm);
  DagNode* d = subjectTerm->termToDag(false);
  subjectTerm->deepSelfDestruct();
  return d;
}

void
Interpreter::beginRewriting(ImportModule* module)
{
  clearContinueInfo();
  UserLevelRewritingContext::clearTrialCount();
  if (flags & CLEAR_MEMO)
    module->clearMemo();
  if (flags & CLEAR_PROFILE)
    module->clearProfile();
  module->protect();
}

void
Interpreter::printModifiers(std::int64_t limit, std::int64_t gas) const
{
  if (limit != NONE || gas != NONE)
    {
      std::cout << '[';
      if (limit != NONE)
        std::cout << limit;
      if (gas != NONE)
        std::cout << ", " << gas;
      std::cout << "] ";
    }
  std::cout << "in " << static_cast<const NamedEntity*>(currentModule) << " : ";
}

void
Interpreter::printTiming(std::int64_t nrRewrites, std::int64_t cpuTime, std::int64_t realTime)
{
  std::cout << " in " << cpuTime / 1000 << "ms cpu (" << realTime / 1000 << "ms real) (";
  if (cpuTime > 0)
    std::cout << nrRewrites * 1000000 / cpuTime;
  else
    std::cout << '~';
  std::cout << " rewrites/second)";
}

void
Interpreter::printStats(const IntervalTimer& timer, const RewritingContext& context, bool showTiming) const
{
  printRewriteCount(context.getTotalCount(), timer, showTiming);
  if (flags & SHOW_BREAKDOWN)
    {
      std::cout << "mb applications: " << context.getMembershipCount()
                << "  equational rewrites: " << context.getEqCount() << "  rule rewrites: " << context.getRlCount()
                << "  variant narrowing steps: " << context.getVariantNarrowingCount()
                << "  narrowing steps: " << context.getNarrowingCount() << '\n';
    }
}

void
Interpreter::endRewriting(IntervalTimer& timer,
                          UserLevelRewritingContext* context,
                          ImportModule* module,
                          RewriteContinuation continuation)
{
  timer.stop();
  clearContinueInfo();
  if (UserLevelRewritingContext::aborted())
    {
      delete context;
      module->releaseProtection();
      clearDebugFlags();
      return;
    }
  if (flags & SHOW_STATS)
    printStats(timer, *context, (flags & SHOW_TIMING) != 0);
  DagNode* result = context->root();
  computeMissingSorts(result, *context);
  std::cout << "result " << result->getSort() << ": " << result << '\n';
  std::cout.flush();
  if (xmlCommandLog != nullptr)
    xmlCommandLog->logResult(*context, timer, flags & SHOW_STATS, flags & SHOW_TIMING, flags & SHOW_BREAKDOWN);
  if (continuation != RewriteContinuation::NONE)
    keepContext(context, module, continuation);
  else
    {
      delete context;
      module->releaseProtection();
    }
  clearDebugFlags();
}

void
Interpreter::parse(const Vector<Token>& subject)
{
  VisibleModule* module;
  Term* term = parseSubject(currentModule, subject, module);
  if (term == nullptr)
    return;
  if (term->getSortIndex() == Sort::SORT_UNKNOWN)
    term->symbol()->fillInSortInfo(term);
  std::cout << term->getSort() << ": " << term << '\n';
  term->deepSelfDestruct();
}

void
Interpreter::reduce(const Vector<Token>& subject, bool debug)
{
  VisibleModule* module;
  Term* term = parseSubject(currentModule, subject, module);
  if (term == nullptr)
    return;
  DagNode* d = makeDag(term);
  if (flags & SHOW_COMMAND)
    {
      printCommandSeparator();
      std::cout << "reduce in " << nameOf(module) << " : " << d << " .\n";
      if (xmlCommandLog != nullptr)
        xmlCommandLog->logReduce(d);
    }
  UserLevelRewritingContext* context = new UserLevelRewritingContext(d);
  beginRewriting(module);
  if (debug)
    UserLevelRewritingContext::setDebug();
  AbandonedCommand abandoned(context, module);
  IntervalTimer timer((flags & SHOW_TIMING) != 0);
  context->reduce();
  endRewriting(timer, context, module, RewriteContinuation::NONE);
  abandoned.finished();
}

void
Interpreter::rewrite(const Vector<Token>& subject, std::int64_t limit, bool debug)
{
  VisibleModule* module;
  Term* term = parseSubject(currentModule, subject, module);
  if (term == nullptr)
    return;
  DagNode* d = makeDag(term);
  if (flags & SHOW_COMMAND)
    {
      printCommandSeparator();
      std::cout << "rewrite ";
      if (limit != NONE)
        std::cout << '[' << limit << "] ";
      std::cout << "in " << nameOf(module) << " : " << d << " .\n";
      if (xmlCommandLog != nullptr)
        xmlCommandLog->logRewrite(d, limit);
    }
  UserLevelRewritingContext* context = new UserLevelRewritingContext(d);
  beginRewriting(module);
  if (flags & CLEAR_RULES)
    module->resetRules();
  if (debug)
    UserLevelRewritingContext::setDebug();
  AbandonedCommand abandoned(context, module);
  IntervalTimer timer((flags & SHOW_TIMING) != 0);
  context->rewrite(limit);
  endRewriting(timer, context, module, RewriteContinuation::REWRITE);
  abandoned.finished();
}

// The start frewrite and erewrite share: the subject parsed and echoed, a
// context rewriting object by object (with external objects for erewrite)
// and the module made ready. Null when the subject does not parse.
UserLevelRewritingContext*
Interpreter::startObjectRewriting(const Vector<Token>& subject,
                                  std::int64_t limit,
                                  std::int64_t gas,
                                  bool debug,
                                  bool external,
                                  VisibleModule*& module)
{
  Term* term = parseSubject(currentModule, subject, module);
  if (term == nullptr)
    return nullptr;
  DagNode* d = makeDag(term);
  if (flags & SHOW_COMMAND)
    {
      printCommandSeparator();
      std::cout << (external ? "erewrite " : "frewrite ");
      printModifiers(limit, gas);
      std::cout << d << " .\n";
      if (xmlCommandLog != nullptr)
        {
          if (external)
            xmlCommandLog->logErewrite(d, limit, gas);
          else
            xmlCommandLog->logFrewrite(d, limit, gas);
        }
    }
  UserLevelRewritingContext* context = new UserLevelRewritingContext(d);
  context->setObjectMode(external ? ObjectSystemRewritingContext::EXTERNAL_OBJECTS
                                  : ObjectSystemRewritingContext::FAIR_OBJECTS);
  beginRewriting(module);
  if (flags & CLEAR_RULES)
    module->resetRules();
  if (debug)
    UserLevelRewritingContext::setDebug();
  return context;
}

void
Interpreter::fRewrite(const Vector<Token>& subject, std::int64_t limit, std::int64_t gas, bool debug)
{
  VisibleModule* module;
  UserLevelRewritingContext* context = startObjectRewriting(subject, limit, gas, debug, false, module);
  if (context == nullptr)
    return;
  AbandonedCommand abandoned(context, module);
  IntervalTimer timer((flags & SHOW_TIMING) != 0);
  context->fairRewrite(limit, gas == NONE ? 1 : gas);
  endRewriting(timer, context, module, RewriteContinuation::FREWRITE);
  abandoned.finished();
}

void
Interpreter::eRewrite(const Vector<Token>& subject, std::int64_t limit, std::int64_t gas, bool debug)
{
  VisibleModule* module;
  UserLevelRewritingContext* context = startObjectRewriting(subject, limit, gas, debug, true, module);
  if (context == nullptr)
    return;
  AbandonedCommand abandoned(context, module);
  IntervalTimer timer((flags & SHOW_TIMING) != 0);
  context->fairStart(gas == NONE ? 1 : gas);
  bool gaveUp = externalRewrite(context, limit);
  endRewriting(timer, context, module, gaveUp ? RewriteContinuation::NONE : RewriteContinuation::EREWRITE);
  abandoned.finished();
}

// The counters start again from 0, so that the statistics count only the
// continued part.
void
Interpreter::continueRewriting(RewriteContinuation continuation,
                               UserLevelRewritingContext* context,
                               ImportModule* module,
                               std::int64_t limit,
                               bool debug)
{
  AbandonedCommand abandoned(context, module);
  context->resetCounts();
  if (debug)
    UserLevelRewritingContext::setDebug();
  if (XmlCommandLog* log = commandLog())
    {
      log->logContinue(continuation == RewriteContinuation::REWRITE    ? "rewrite"
                       : continuation == RewriteContinuation::FREWRITE ? "frewrite"
                                                                       : "erewrite",
                       module,
                       limit);
    }
  IntervalTimer timer((flags & SHOW_TIMING) != 0);
  switch (continuation)
    {
    case RewriteContinuation::REWRITE:
      context->rewrite(limit);
      break;
    case RewriteContinuation::FREWRITE:
      context->fairContinue(limit);
      break;
    case RewriteContinuation::EREWRITE:
      if (externalRewrite(context, limit))
        continuation = RewriteContinuation::NONE;
      break;
    case RewriteContinuation::NONE:
      break;
    }
  endRewriting(timer, context, module, continuation);
  abandoned.finished();
}

void
Interpreter::cont(std::int64_t limit, bool debug)
{
  if (limit == 0)
    return;
  if (suspended == nullptr || !suspended->isContinuable())
    {
      IssueWarning("can't continue.");
      return;
    }
  // Taken over for the continuation, so that a command run from the
  // debugger meanwhile does not drop it.
  std::unique_ptr<SuspendedCommand> command = std::move(suspended);
  command->resume(limit, debug);
}

// Reduction by the compiled stack machine: no trace hooks, no debugger and
// nothing to continue.
void
Interpreter::sReduce(const Vector<Token>& subject)
{
  VisibleModule* module;
  Term* term = parseSubject(currentModule, subject, module);
  if (term == nullptr)
    return;
  term = prepareSubject(term);
  Instruction* code = term->compileInstructionSequence();
  if (code == nullptr)
    {
      IssueWarning("sreduce unsupported operator (Quive VM compiler).");
      term->deepSelfDestruct();
      return;
    }
  module->compileStackMachine();
  beginRewriting(module);
  IntervalTimer timer((flags & SHOW_TIMING) != 0);
  if (flags & SHOW_COMMAND)
    {
      printCommandSeparator();
      std::cout << "sreduce in " << nameOf(module) << " : " << term << " .\n";
    }
  term->deepSelfDestruct();
  {
    StackMachine machine;
    machine.setStopSwitch(&interrupted);
    DagNode* result = machine.execute(code);
    timer.stop();
    if (result == nullptr)
      {
        // An interrupted run prints nothing; the command loop cleans up.
        if (!interrupted)
          IssueWarning("sreduce ran out of stack machine frames.");
      }
    else
      {
        if (flags & SHOW_STATS)
          printRewriteCount(machine.getRewriteCount(), timer, (flags & SHOW_TIMING) != 0);
        std::cout << "result " << result->getSort() << ": " << result << '\n';
        std::cout.flush();
      }
  }
  delete code;
  module->releaseProtection();
}

void
Interpreter::cReduce(const Vector<Token>&)
{
}

void
Interpreter::test(const Vector<Token>&)
{
}
