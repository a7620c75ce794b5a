// UserLevelRewritingContext: subcontexts and the trace hooks.
#include "interpreter/UserLevelRewritingContext.hh"

#include <iostream>

#include "core/statements/ConditionFragment.hh"
#include "core/statements/Equation.hh"
#include "core/Module.hh"
#include "core/unification/NarrowingVariableInfo.hh"
#include "core/statements/Rule.hh"
#include "core/sorts/Sort.hh"
#include "core/statements/SortConstraint.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "core/variable/VariableDagNode.hh"
#include "foundation/TermAttribute.hh"
#include "foundation/Token.hh"
#include "interpreter/CommandLineOptions.hh"
#include "interpreter/Interpreter.hh"
#include "mixfix/MixfixModule.hh"

// Shared by the whole tree of contexts, so a trial begun inside another gets its own number: if #3
// starts within #2 and ends first, the closing lines still tell them apart.
int UserLevelRewritingContext::trialCount = 0;
// Set by traceBeforeEquation and traceBeforeRule and read by traceAfterEquation, so that the lines
// after a rewrite appear just when its header did. Being static, it holds one step at a time: no
// other equation or rule step may come between the two calls.
bool UserLevelRewritingContext::tracedStep = false;
bool UserLevelRewritingContext::stepFlag = false;
// While this is set, the hooks that close a trial or report on its fragments print nothing. It
// stays set until clearDebug.
bool UserLevelRewritingContext::abortFlag = false;

namespace
{
const char header[] = "*********** ";

bool
flag(unsigned f)
{
  // True as soon as one bit of `f` is set, which clearDebug relies on when it passes a mask of
  // several flags. The flags are read afresh at each call, so a changed setting counts from the
  // next test on.
  return (interpreter->getFlags() & f) != 0;
}

// The profile counters to count in: those of the module of the
// computation's root, none while profiling is off.
ProfileModule*
profileOf(DagNode* root)
{
  // The cast also gives null when the root symbol's module keeps no profile, so callers must test
  // the result even with profiling on.
  return flag(Interpreter::PROFILE) ? dynamic_cast<ProfileModule*>(root->symbol()->getModule()) : nullptr;
}

// The body lines of a traced narrowing step: its title in colour, the
// statement and, when asked for, the bindings of the statement's variables
// and of the narrowed term's (which sit from the module's minimum
// substitution size on).
void
printNarrowingBody(int colour,
                   const char* title,
                   const PreEquation* statement,
                   const Substitution* unifier,
                   const NarrowingVariableInfo& variables,
                   const char* statementTitle,
                   const char* variablesTitle)
{
  // With the body setting off the bindings are left out too, even if TRACE_SUBSTITUTION is on.
  if (!flag(Interpreter::TRACE_BODY))
    return;
  // The titles passed in end with their own newline, which puts the statement on the next line.
  std::cout << TermAttribute(colour) << header << title << TermAttribute(TermAttribute::RESET) << statement << '\n';
  if (!flag(Interpreter::TRACE_SUBSTITUTION))
    return;
  std::cout << statementTitle;
  UserLevelRewritingContext::printSubstitution(std::cout, *unifier, *statement);
  std::cout << variablesTitle;
  int nrVariables = variables.getNrVariables();
  if (nrVariables == 0)
    {
      std::cout << "empty substitution\n";
      return;
    }
  // One unifier holds both sets of bindings. If the minimum substitution size is 10 and the
  // narrowed term has two variables, their values are in slots 10 and 11, clear of the statement's
  // own variables, which are read from slot 0 up.
  int firstSlot = statement->getModule()->getMinimumSubstitutionSize();
  for (int i = 0; i < nrVariables; ++i)
    {
      std::cout << static_cast<DagNode*>(variables.index2Variable(i)) << " --> ";
      if (DagNode* d = unifier->value(firstSlot + i))
        std::cout << d << '\n';
      else
        std::cout << "(unbound)\n";
    }
}

// The bindings of the searched term's variables in a variant, then an
// empty line.
void
printVariantBindings(const NarrowingVariableInfo& termVariables, const Vector<DagNode*>& bindings)
{
  int nrVariables = bindings.length();
  // Stops at the shorter of the two lists: three bindings for two known variables print two lines.
  for (int i = 0; i < nrVariables && i < termVariables.getNrVariables(); ++i)
    std::cout << static_cast<DagNode*>(termVariables.index2Variable(i)) << " --> " << bindings[i] << '\n';
  std::cout << '\n';
}

void
printLabel(std::ostream& s, const PreEquation* statement, const char* unlabeled)
{
  // A label of -1 marks a statement without one and must not reach Token::name, which needs a real
  // name code.
  int label = statement->getLabel();
  if (label == -1)
    s << unlabeled << '\n';
  else
    s << Token::name(label) << '\n';
}
}  // namespace

// With no parent to silence it, a top-level context starts out traced; what is printed then hangs
// on the interpreter's flags and the selection sets.
UserLevelRewritingContext::UserLevelRewritingContext(DagNode* root)
  : ObjectSystemRewritingContext(root),
    parent(nullptr),
    purpose(TOP_LEVEL_COMMAND),
    localTraceFlag(true)
{
}

UserLevelRewritingContext::UserLevelRewritingContext(DagNode* root,
                                                     UserLevelRewritingContext* parent,
                                                     int purpose,
                                                     bool localTraceFlag)
  : ObjectSystemRewritingContext(root),
    parent(parent),
    purpose(purpose),
    localTraceFlag(localTraceFlag)
{
}

RewritingContext*
UserLevelRewritingContext::makeSubcontext(DagNode* root, int purpose)
{
  // Silence is inherited: below a context that is not traced, no subcontext is traced either. A
  // condition check needs TRACE_CONDITION as well. The answer is stored in the new context, so
  // switching that flag on later does not wake a subcontext that was made silent.
  bool traced = tracedHere() && (purpose != CONDITION_CHECK || flag(Interpreter::TRACE_CONDITION));
  return new UserLevelRewritingContext(root, this, purpose, traced);
}

void
UserLevelRewritingContext::reparent(RewritingContext* newParent)
{
  // Every context of a user-level computation is user-level; any other
  // parent is taken as none, like that of a top-level command.
  parent = dynamic_cast<UserLevelRewritingContext*>(newParent);
  // The same rule as in makeSubcontext, worked out again for the new parent, which must therefore
  // be assigned first. The purpose is kept from construction, but without a parent even a
  // condition check counts as traced.
  localTraceFlag = parent == nullptr ||
                   (parent->tracedHere() && (purpose != CONDITION_CHECK || flag(Interpreter::TRACE_CONDITION)));
}

void
UserLevelRewritingContext::setDebug()
{
  stepFlag = true;
  // The step flag alone would go unnoticed by a running rewrite; trace-needed is what makes it
  // stop at the hooks.
  RewritingContext::traceNeeded = true;
}

void
UserLevelRewritingContext::clearDebug()
{
  // Recomputed, not simply switched off, because trace settings that are still on need the hooks
  // after the debugger is done.
  RewritingContext::traceNeeded = flag(Interpreter::TRACE_NEEDED_MASK);
  stepFlag = false;
  // From here on traceAbort answers false, so a command has to ask whether it was aborted before
  // it clears the flags.
  abortFlag = false;
}

bool
UserLevelRewritingContext::traceAbort()
{
  return abortFlag;
}

void
UserLevelRewritingContext::printSubstitution(std::ostream& s,
                                             const Substitution& substitution,
                                             const VariableInfo& variableInfo,
                                             const NatSet& ignoredIndices)
{
  // Tracks lines really printed, since the variable count is not enough: with two variables that
  // are both in `ignoredIndices`, nothing is listed and "empty substitution" must still appear.
  bool printed = false;
  int nrVariables = variableInfo.getNrRealVariables();
  for (int i = 0; i < nrVariables; ++i)
    {
      if (ignoredIndices.contains(i))
        continue;
      s << variableInfo.index2Variable(i) << " --> ";
      // The index serves both as variable number and as slot in the substitution. An empty slot is
      // reported, not skipped, and counts as a printed line.
      if (DagNode* d = substitution.value(i))
        s << d << '\n';
      else
        s << "(unbound)\n";
      printed = true;
    }
  if (!printed)
    s << "empty substitution\n";
}

// Stepping past a statement that is not traced because of the selection
// sets or because it is built in.
bool
UserLevelRewritingContext::dontTrace(const DagNode* redex, const PreEquation* statement) const
{
  Symbol* symbol = redex->symbol();
  // With selection on, a step passes if either its symbol's name or its statement's label was
  // selected. A built-in step has no statement, so there the symbol alone decides; the test for -1
  // keeps unlabeled statements from being looked up.
  if (flag(Interpreter::TRACE_SELECT))
    {
      const Interpreter::NameSet& selected = interpreter->getTraceSelected();
      bool chosen = selected.contains(symbol->id()) ||
                    (statement != nullptr && statement->getLabel() != -1 && selected.contains(statement->getLabel()));
      if (!chosen)
        return true;
    }
  // Exclusion is tested after selection and wins over it: a selected symbol declared in an
  // excluded module is still not traced.
  const Interpreter::NameSet& excluded = interpreter->getTraceExcluded();
  if (!excluded.empty())
    {
      // The module named is the one whose declaration made the symbol,
      // not the importing module that holds this copy of it.
      const Module* module = symbol->getModule();
      // A symbol that belongs to no module cannot be excluded by module name.
      if (module != nullptr)
        {
          const auto* mixfixModule = dynamic_cast<const MixfixModule*>(module);
          int declaredIn = mixfixModule != nullptr ? mixfixModule->getDeclaringModuleName(symbol) : module->id();
          if (excluded.contains(declaredIn))
            return true;
        }
    }
  // Built-in steps come with a null statement and need TRACE_BUILTIN even when their symbol was
  // selected.
  return statement == nullptr && !flag(Interpreter::TRACE_BUILTIN);
}

void
UserLevelRewritingContext::printAttribute(const PreEquation* statement)
{
  if (statement == nullptr)
    return;
  const MixfixModule* module = dynamic_cast<const MixfixModule*>(statement->getModule());
  if (module == nullptr)
    return;
  // The metadata is stored by kind of statement, so the kind has to be found first. Whatever is
  // neither an equation nor a rule is taken as a membership axiom.
  int itemType = dynamic_cast<const Equation*>(statement) != nullptr ? MetadataStore::EQUATION
                 : dynamic_cast<const Rule*>(statement) != nullptr ? MetadataStore::RULE
                                                                     : MetadataStore::MEMB_AX;
  const PrintAttribute* attribute = module->getPrintAttribute(itemType, statement);
  if (attribute == nullptr)
    return;
  // The context is itself the substitution, so it supplies the values of the variables named in
  // the attribute.
  attribute->print(*printStream, *this);
  if (flag(Interpreter::PRINT_ATTRIBUTE_NEWLINE))
    *printStream << '\n';
  printStream->flush();
}

int
UserLevelRewritingContext::traceBeginTrial(DagNode* subject, const PreEquation* statement, unsigned kindFlag)
{
  // The -1 travels back to the caller as the trial's reference, and the later hooks for this trial
  // recognise it and stay silent. Untraced trials use up no number, so the printed ones run on
  // without gaps.
  if (!traceThisStep(subject, statement, kindFlag))
    return -1;
  std::cout << header << "trial #" << trialCount + 1 << '\n' << statement << '\n';
  // Raised after the heading, which already shows the new number: with the count at 4, "trial #5"
  // is printed and 5 is returned.
  ++trialCount;
  if (flag(Interpreter::TRACE_SUBSTITUTION))
    printSubstitution(std::cout, *this, *statement);
  return trialCount;
}

int
UserLevelRewritingContext::traceBeginEquationTrial(DagNode* subject, const Equation* equation)
{
  // Counted before the decision to trace, so that the profile includes trials that print nothing.
  // The rule and membership versions keep the same order.
  if (ProfileModule* profile = profileOf(root()))
    profile->profileEqConditionStart(equation);
  return traceBeginTrial(subject, equation, Interpreter::TRACE_EQ);
}

int
UserLevelRewritingContext::traceBeginRuleTrial(DagNode* subject, const Rule* rule)
{
  if (ProfileModule* profile = profileOf(root()))
    profile->profileRlConditionStart(rule);
  return traceBeginTrial(subject, rule, Interpreter::TRACE_RL);
}

int
UserLevelRewritingContext::traceBeginMembershipTrial(DagNode* subject, const SortConstraint* sortConstraint)
{
  if (ProfileModule* profile = profileOf(root()))
    profile->profileMbConditionStart(sortConstraint);
  return traceBeginTrial(subject, sortConstraint, Interpreter::TRACE_MB);
}

void
UserLevelRewritingContext::traceEndTrial(int trialRef, bool success)
{
  // An abort can come between the start of a trial and its end, so a valid reference alone is not
  // enough to print.
  if (abortFlag || trialRef == -1)
    return;
  std::cout << header << (success ? "success #" : "failure #") << trialRef << '\n';
}

void
UserLevelRewritingContext::traceExhausted(int trialRef)
{
  if (abortFlag || trialRef == -1)
    return;
  std::cout << header << "exhausted (#" << trialRef << ")\n";
}

void
UserLevelRewritingContext::traceBeginFragment(int trialRef,
                                              const PreEquation* statement,
                                              int fragmentIndex,
                                              bool firstAttempt)
{
  if (abortFlag || trialRef == -1)
    return;
  // A fragment tried again for another solution is announced as "re-solving condition fragment".
  std::cout << header << (firstAttempt ? "" : "re-") << "solving condition fragment\n";
  printConditionFragment(std::cout, statement->getCondition()[fragmentIndex]) << '\n';
}

// Fragments are profiled whether or not their trial is traced: the profile
// report derives its tries from these counts.
void
UserLevelRewritingContext::traceEndFragment(int trialRef,
                                            const PreEquation* statement,
                                            int fragmentIndex,
                                            bool success)
{
  // This test comes before the profiling, so that a fragment cut short by an abort is not counted
  // as a success or a failure.
  if (abortFlag)
    return;
  if (ProfileModule* profile = profileOf(root()))
    profile->profileFragment(statement, fragmentIndex, success);
  if (trialRef == -1)
    return;
  std::cout << header << (success ? "success" : "failure") << " for condition fragment\n";
  printConditionFragment(std::cout, statement->getCondition()[fragmentIndex]) << '\n';
  // Bindings are shown on success only, when they include what this fragment has bound.
  if (success && flag(Interpreter::TRACE_SUBSTITUTION))
    printSubstitution(std::cout, *this, *statement);
}

bool
UserLevelRewritingContext::traceThisStep(DagNode* redex, const PreEquation* statement, unsigned kindFlag)
{
  // handleDebug must stay first: further right, the short-circuit would skip it on every step that
  // is not traced, and the debugger would miss those steps. When it answers true, the step is not
  // traced. The set lookups in dontTrace come last, after the cheap flag tests.
  return !handleDebug(redex, statement) && tracedHere() && flag(kindFlag) && !dontTrace(redex, statement);
}

bool
UserLevelRewritingContext::tracedHere() const
{
  // A reduction done aside is treated like a condition check: with one in progress and
  // TRACE_CONDITION off the answer is false, even if the context itself is traced.
  return localTraceFlag && (getNrAsideReductions() == 0 || flag(Interpreter::TRACE_CONDITION));
}

DagNode*
UserLevelRewritingContext::wholeTerm()
{
  int n = getNrAsideReductions();
  // Aside reductions nest, and the last one is the innermost: with two in progress this takes
  // number 1, the term being worked on now, not the root.
  return n == 0 ? root() : getAsideReduction(n - 1);
}

// The lines of a traced equation or rule step before the rewrite. A
// built-in step names its symbol whatever the body setting says.
void
UserLevelRewritingContext::traceStepHeader(DagNode* redex,
                                           const PreEquation* statement,
                                           const char* kind,
                                           const char* unlabeled,
                                           const char* builtin)
{
  bool body = flag(Interpreter::TRACE_BODY);
  if (body)
    std::cout << header << kind << '\n';
  // The text in `builtin` opens a bracket that is closed after the symbol's name, as in "(built-in
  // rule for symbol f)". With the body setting off, a statement is reduced to its label or to
  // `unlabeled`.
  if (statement != nullptr)
    {
      if (body)
        {
          std::cout << statement << '\n';
          if (flag(Interpreter::TRACE_SUBSTITUTION))
            printSubstitution(std::cout, *this, *statement);
        }
      else
        printLabel(std::cout, statement, unlabeled);
    }
  else
    std::cout << builtin << Token::name(redex->symbol()->id()) << ")\n";
  // Must be printed before the rewrite, while the whole term still contains the redex;
  // traceAfterEquation prints the matching "New:" line.
  if (flag(Interpreter::TRACE_WHOLE))
    std::cout << "Old: " << wholeTerm() << '\n';
  // Only the upper half of the pair; the replacement is printed below the arrow by
  // traceAfterEquation under the same flag.
  if (flag(Interpreter::TRACE_REWRITE))
    std::cout << redex << "\n--->\n";
}

void
UserLevelRewritingContext::traceBeforeEquation(DagNode* redex, const Equation* equation, int type)
{
  if (ProfileModule* profile = profileOf(root()))
    profile->profileEqRewrite(redex, equation, type);
  // Print attributes do not depend on the trace settings: the text appears even for a statement
  // that selection or exclusion keeps out of the trace.
  if (flag(Interpreter::PRINT_ATTRIBUTE))
    printAttribute(equation);
  // Assigned on every step, traced or not, so that a true left over from an earlier step cannot
  // make traceAfterEquation print.
  tracedStep = traceThisStep(redex, equation, Interpreter::TRACE_EQ);
  if (tracedStep)
    {
      // The choice by `type` matters only when there is no equation, where it tells a memo table
      // hit from a built-in computation.
      traceStepHeader(redex,
                      equation,
                      "equation",
                      "(unlabeled equation)",
                      type == MEMOIZED ? "(memo table lookup for symbol " : "(built-in equation for symbol ");
    }
}

void
UserLevelRewritingContext::traceAfterEquation(DagNode* replacement)
{
  if (!tracedStep)
    return;
  if (flag(Interpreter::TRACE_REWRITE))
    std::cout << replacement << '\n';
  if (flag(Interpreter::TRACE_WHOLE))
    std::cout << "New: " << wholeTerm() << '\n';
}

void
UserLevelRewritingContext::traceBeforeRule(DagNode* redex, const Rule* rule)
{
  if (ProfileModule* profile = profileOf(root()))
    profile->profileRlRewrite(redex, rule);
  if (flag(Interpreter::PRINT_ATTRIBUTE))
    printAttribute(rule);
  tracedStep = traceThisStep(redex, rule, Interpreter::TRACE_RL);
  if (tracedStep)
    traceStepHeader(redex, rule, "rule", "(unlabeled rule)", "(built-in rule for symbol ");
}

void
UserLevelRewritingContext::traceAfterRule(DagNode* replacement)
{
  // Nothing here depends on the kind of step, because traceBeforeRule has already put its decision
  // into `tracedStep`.
  traceAfterEquation(replacement);
}

void
UserLevelRewritingContext::traceBeforeMembership(DagNode* subject, const SortConstraint* sortConstraint)
{
  if (ProfileModule* profile = profileOf(root()))
    profile->profileMbRewrite(subject, sortConstraint);
  if (flag(Interpreter::PRINT_ATTRIBUTE))
    printAttribute(sortConstraint);
  // The decision stays local, since everything is printed in this one call. Storing it in
  // `tracedStep` would overwrite the answer that a pending equation or rule step still needs.
  if (!traceThisStep(subject, sortConstraint, Interpreter::TRACE_MB))
    return;
  bool body = flag(Interpreter::TRACE_BODY);
  if (body)
    std::cout << header << "membership axiom\n";
  if (sortConstraint == nullptr)
    std::cout << "(built-in membership axiom for symbol " << Token::name(subject->symbol()->id()) << ")\n";
  else if (body)
    {
      std::cout << static_cast<const PreEquation*>(sortConstraint) << '\n';
      if (flag(Interpreter::TRACE_SUBSTITUTION))
        printSubstitution(std::cout, *this, *sortConstraint);
    }
  else
    printLabel(std::cout, sortConstraint, "(unlabeled membership axiom)");
  // One line is enough, as a membership changes the subject's sort and not the term.
  if (flag(Interpreter::TRACE_WHOLE))
    std::cout << "Whole: " << wholeTerm() << '\n';
  // The subject still has its old sort here, which gives a line such as "Int: 5 becomes Nat". A
  // built-in membership has no statement to take the new sort from, so it gets no such line.
  if (flag(Interpreter::TRACE_REWRITE) && sortConstraint != nullptr)
    std::cout << subject->getSort() << ": " << subject << " becomes " << sortConstraint->getSort() << '\n';
}

void
UserLevelRewritingContext::traceNarrowingStep(Rule* rule,
                                              DagNode* redex,
                                              DagNode* replacement,
                                              const NarrowingVariableInfo* variables,
                                              const Substitution* unifier,
                                              DagNode* newState)
{
  if (!traceThisStep(redex, rule, Interpreter::TRACE_RL))
    return;
  // `variables` is dereferenced whatever the settings, so it must not be null on a step that is
  // traced.
  printNarrowingBody(TermAttribute::MAGENTA, "narrowing step\n", rule, unifier, *variables, "Rule variable bindings:\n",
                     "Subject variable bindings:\n");
  if (flag(Interpreter::TRACE_WHOLE))
    std::cout << "Old: " << wholeTerm() << '\n';
  if (flag(Interpreter::TRACE_REWRITE))
    std::cout << redex << "\n--->\n" << replacement << '\n';
  // Taken from `newState` because the step builds a new term: the context still holds the old one,
  // which wholeTerm printed above.
  if (flag(Interpreter::TRACE_WHOLE))
    std::cout << "New: " << newState << '\n';
}

void
UserLevelRewritingContext::traceVariantNarrowingStep(Equation* equation,
                                                     const Vector<DagNode*>& oldBindings,
                                                     DagNode* redex,
                                                     DagNode* replacement,
                                                     const NarrowingVariableInfo& variantVariables,
                                                     const Substitution* unifier,
                                                     DagNode* newVariant,
                                                     const Vector<DagNode*>& newBindings,
                                                     const NarrowingVariableInfo& termVariables)
{
  // Variant narrowing uses equations, so it follows the equation setting and not the rule setting.
  if (!traceThisStep(redex, equation, Interpreter::TRACE_EQ))
    return;
  printNarrowingBody(TermAttribute::CYAN, "variant narrowing step\n", equation, unifier, variantVariables,
                     "Equation variable bindings:\n", "Old variant variable bindings:\n");
  if (flag(Interpreter::TRACE_WHOLE))
    {
      // The context's root is the old variant. Its bindings and those of the new variant below are
      // both listed against the variables of the term first searched, so the two lists can be
      // compared line by line.
      std::cout << "\nOld variant: " << root() << '\n';
      printVariantBindings(termVariables, oldBindings);
    }
  if (flag(Interpreter::TRACE_REWRITE))
    std::cout << redex << "\n--->\n" << replacement << '\n';
  if (flag(Interpreter::TRACE_WHOLE))
    {
      std::cout << "\nNew variant: " << newVariant << '\n';
      printVariantBindings(termVariables, newBindings);
    }
}
