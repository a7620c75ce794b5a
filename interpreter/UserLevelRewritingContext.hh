// The rewriting context of every top-level command and of the computations
// nested in it.
//
// It fills in the trace hooks that the engine calls while trace-needed is
// set: it prints the steps of equations, rules, membership axioms and
// condition fragments as the interpreter's trace flags ask, counts
// profiles, runs statements' print attributes, and at every hook gives the
// debugger the chance to stop (handleDebug). The interpreter keeps
// trace-needed equal to whether its flags ask for any of this; a step, an
// abort or an interrupt sets it as well, and clearDebugFlags() puts it
// back when a command ends.
//
// Each context knows the context whose evaluation made it and why
// (purpose), so that the debugger's where command can describe the whole
// chain; a context evaluating a condition is traced only when conditions
// are.
#ifndef QUIVE_INTERPRETER_USER_LEVEL_REWRITING_CONTEXT_HH
#define QUIVE_INTERPRETER_USER_LEVEL_REWRITING_CONTEXT_HH

#include <iosfwd>

#include "foundation/NatSet.hh"
#include "objects/ObjectSystemRewritingContext.hh"

class VariableInfo;

class UserLevelRewritingContext : public ObjectSystemRewritingContext
{
public:
  // A top-level context: no parent, purpose TOP_LEVEL_COMMAND, traced.
  explicit UserLevelRewritingContext(DagNode* root);
  UserLevelRewritingContext(DagNode* root, UserLevelRewritingContext* parent, int purpose, bool localTraceFlag);

  RewritingContext* makeSubcontext(DagNode* root, int purpose) override;
  // Traced as a subcontext of the new parent would be.
  void reparent(RewritingContext* parent) override;

  int traceBeginEquationTrial(DagNode* subject, const Equation* equation) override;
  int traceBeginRuleTrial(DagNode* subject, const Rule* rule) override;
  int traceBeginMembershipTrial(DagNode* subject, const SortConstraint* sortConstraint) override;
  void traceEndTrial(int trialRef, bool success) override;
  void traceExhausted(int trialRef) override;
  void traceBeforeEquation(DagNode* redex, const Equation* equation, int type) override;
  void traceAfterEquation(DagNode* replacement) override;
  void traceBeforeRule(DagNode* redex, const Rule* rule) override;
  void traceAfterRule(DagNode* replacement) override;
  void traceBeforeMembership(DagNode* subject, const SortConstraint* sortConstraint) override;
  bool traceAbort() override;
  void traceBeginFragment(int trialRef, const PreEquation* statement, int fragmentIndex, bool firstAttempt) override;
  void traceEndFragment(int trialRef, const PreEquation* statement, int fragmentIndex, bool success) override;
  void traceNarrowingStep(Rule* rule,
                          DagNode* redex,
                          DagNode* replacement,
                          const NarrowingVariableInfo* variables,
                          const Substitution* unifier,
                          DagNode* newState) override;
  void traceVariantNarrowingStep(Equation* equation,
                                 const Vector<DagNode*>& oldBindings,
                                 DagNode* redex,
                                 DagNode* replacement,
                                 const NarrowingVariableInfo& variantVariables,
                                 const Substitution* unifier,
                                 DagNode* newVariant,
                                 const Vector<DagNode*>& newBindings,
                                 const NarrowingVariableInfo& termVariables) override;

  // The bindings of a statement's variables, one per line, except those
  // whose indices are in `ignoredIndices`; "empty substitution" when none
  // was printed.
  static void printSubstitution(std::ostream& s,
                                const Substitution& substitution,
                                const VariableInfo& variableInfo,
                                const NatSet& ignoredIndices = NatSet());

  // The debugger. handleDebug answers true when the hook must not trace
  // this step (and, once the user aborted, that the computation stops).
  bool handleDebug(DagNode* subject, const PreEquation* statement);
  // The debugger's where command: this context's term and those of its
  // ancestors, each with why it was being computed.
  void printWhere(std::ostream& s);

  // A command begins: trials are numbered from 1 again.
  static void clearTrialCount() { trialCount = 0; }
  // The debug prefix of a command: the first hook enters the debugger.
  static void setDebug();
  // A command ends: trace-needed follows the flags again; no step or abort
  // is pending.
  static void clearDebug();
  static bool aborted() { return abortFlag; }

private:
  int traceBeginTrial(DagNode* subject, const PreEquation* statement, unsigned kindFlag);
  bool dontTrace(const DagNode* redex, const PreEquation* statement) const;
  void printAttribute(const PreEquation* statement);
  // Whether the before-hook of a step is to print it.
  bool traceThisStep(DagNode* redex, const PreEquation* statement, unsigned kindFlag);
  void traceStepHeader(DagNode* redex,
                       const PreEquation* statement,
                       const char* header,
                       const char* unlabeled,
                       const char* builtin);

  static int trialCount;
  static bool tracedStep;
  static bool stepFlag;
  static bool abortFlag;

  // Whether steps here are traced: a reduction made aside for a condition
  // (see reduceAside) counts as a subcontext checking a condition.
  bool tracedHere() const;
  // The term a step here belongs to: the innermost reduction made aside,
  // else the root.
  DagNode* wholeTerm();

  // Changed only by reparent.
  UserLevelRewritingContext* parent;
  const int purpose;
  bool localTraceFlag;
};

#endif
