// Membership axioms: variable checks and compilation.
#include "core/statements/SortConstraint.hh"

#include "core/Module.hh"
#include "core/RewritingContext.hh"
#include "core/Term.hh"
#include "core/TermBag.hh"

// Checks, compiles and prints statements that give a sort to terms matching a left-hand side,
// passing the shared work to PreEquation.
SortConstraint::SortConstraint(int label, Term* lhs, Sort* sort, const Vector<ConditionFragment*>& condition)
  : PreEquation(label, lhs, condition),
    sort(sort)
{
}

void
SortConstraint::checkVariables()
{
  NatSet boundVariables;
  checkLhsAndCondition(boundVariables);
  // Without a right-hand side, only the condition can use a variable that nothing binds. The axiom
  // is then marked bad, whereas a rule becomes nonexec.
  if (!isNonexec() && !getUnboundVariables().empty())
    {
      warnUnboundVariable("membership axiom");
      markAsBad();
    }
}

void
SortConstraint::preprocess()
{
  PreEquation::preprocess();
}

void
SortConstraint::compile(bool compileLhs)
{
  // A second call does nothing, even with another value of compileLhs.
  if (isCompiled())
    return;
  setCompiled();
  TermBag availableTerms;
  compileBuild(availableTerms, false);
  // No extension is requested, as axioms are matched with a null extensionInfo.
  compileMatch(compileLhs, false);
}

void
SortConstraint::print(std::ostream& s) const
{
  const Module* module = getModule();
  if (module != nullptr)
    module->printSortConstraint(s, this);
  else
    Module::printSortConstraintPlain(s, this);
}

int
SortConstraint::traceBeginTrial(DagNode* subject, RewritingContext& context) const
{
  return context.traceBeginMembershipTrial(subject, this);
}
