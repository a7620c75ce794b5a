// The common base of equations, rules and membership axioms (and of search
// patterns): the left-hand side, the condition, the variable numbering, the
// compiled matcher, a label, a source line and a flag word.
#ifndef QUIVE_CORE_PRE_EQUATION_HH
#define QUIVE_CORE_PRE_EQUATION_HH

#include <iosfwd>

#include "core/BadFlag.hh"
#include "core/memory/DagRoot.hh"
#include "core/ModuleItem.hh"
#include "core/VariableInfo.hh"
#include "foundation/LineNumber.hh"
#include "foundation/NatSet.hh"
#include "foundation/Vector.hh"

class ConditionFragment;
class ConditionState;
class DagNode;
class LhsAutomaton;
class RewritingContext;
class Subproblem;
class Term;
class TermBag;

class PreEquation : public LineNumber, public ModuleItem, public VariableInfo, public BadFlag
{
public:
  enum Flags
  {
    COMPILED = 2,
    NONEXEC = 4,
    OWISE = 16,
    VARIANT = 32
  };

  // Shared by statements and patterns made without a condition.
  static const Vector<ConditionFragment*> noCondition;

  PreEquation(int label, Term* lhs, const Vector<ConditionFragment*>& condition);
  virtual ~PreEquation();

  virtual void reset();
  virtual void print(std::ostream& s) const = 0;
  virtual int traceBeginTrial(DagNode* subject, RewritingContext& context) const = 0;

  int getLabel() const { return label; }
  Term* getLhs() const { return lhs; }
  LhsAutomaton* getLhsAutomaton() const { return lhsAutomaton; }
  const Vector<ConditionFragment*>& getCondition() const { return condition; }
  bool hasCondition() const { return !condition.empty(); }

  bool isCompiled() const { return getFlag(COMPILED); }
  bool isNonexec() const { return getFlag(NONEXEC); }
  bool isVariant() const { return getFlag(VARIANT); }
  bool isOwise() const { return getFlag(OWISE); }
  void setNonexec() { setFlag(NONEXEC); }
  void setVariant() { setFlag(VARIANT); }

  // Solving the condition after the lhs has been matched into the
  // context's substitution (the caller keeps owning the subproblem).
  bool checkCondition(DagNode* subject, RewritingContext& context, Subproblem* subproblem);
  bool solveCondition(bool findFirst,
                      DagNode* subject,
                      RewritingContext& context,
                      Subproblem* subproblem,
                      int& trialRef,
                      Vector<ConditionState*>& state);

  // The lhs as a dag with the sorts of its ground subterms, kept as a root.
  DagNode* lhsDagForUnification();

protected:
  void setOwise() { setFlag(OWISE); }
  void setCompiled() { setFlag(COMPILED); }

  void checkLhsAndCondition(NatSet& boundVariables);
  // The same, then a right-hand side: normalised and indexed, and its
  // variables that neither the lhs nor the condition binds recorded as
  // unbound.
  void checkLhsConditionAndRhs(Term*& rhs);
  void preprocess();
  void compileBuild(TermBag& availableTerms, bool eagerContext);
  void compileMatch(bool compileLhs, bool withExtension);
  // Warns about the variable of smallest index used before it is bound;
  // `kind` names the statement ("equation", "rule", "membership axiom").
  void warnUnboundVariable(const char* kind) const;

private:
  bool solveFragments(bool findFirst, int trialRef, RewritingContext& context, Vector<ConditionState*>& state);
  static void cleanStack(Vector<ConditionState*>& state);

  int label;
  Term* lhs;
  LhsAutomaton* lhsAutomaton;
  DagRoot lhsDag;
  Vector<ConditionFragment*> condition;
  // Every fragment has one solution at most.
  bool singleSolutionCondition = false;
};

// Calls the statement's print.
std::ostream& operator<<(std::ostream& s, const PreEquation* statement);

#endif
