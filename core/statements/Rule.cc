// Rules: variable checks, compilation and the top-level matchers.
#include "core/statements/Rule.hh"

#include "core/LhsAutomaton.hh"
#include "core/Module.hh"
#include "core/RewritingContext.hh"
#include "core/Term.hh"
#include "core/TermBag.hh"

Rule::Rule(int label, Term* lhs, Term* rhs, const Vector<ConditionFragment*>& condition)
  : PreEquation(label, lhs, condition),
    rhs(rhs),
    nonExtAutomaton(nullptr),
    extAutomaton(nullptr)
{
}

Rule::~Rule()
{
  delete nonExtAutomaton;
  delete extAutomaton;
  rhs->deepSelfDestruct();
}

// A rule whose rhs needs a binding that nothing supplies cannot be applied
// by rewriting, but stays in the module for uses that supply the binding.
void
Rule::checkVariables()
{
  checkLhsConditionAndRhs(rhs);
  if (!isNonexec() && !getUnboundVariables().empty())
    {
      warnUnboundVariable("rule");
      setNonexec();
    }
}

void
Rule::preprocess()
{
  PreEquation::preprocess();
  rhs->symbol()->fillInSortInfo(rhs);
}

// The rhs reuses what matching and the condition bind only when there is a
// condition; without one, the lhs counts as an eager context.
void
Rule::compile(bool compileLhs)
{
  if (isCompiled())
    return;
  setCompiled();
  TermBag availableTerms;
  compileBuild(availableTerms, !hasCondition());
  if (hasCondition())
    rhs->compileTopRhs(rhsBuilder, *this, availableTerms);
  else
    {
      TermBag unshared;
      rhs->compileTopRhs(rhsBuilder, *this, unshared);
    }
  compileMatch(compileLhs, true);
  rhsBuilder.remapIndices(*this);
  // The matchers compiled later serve search and strategies, which want
  // every match: each lhs variable and the extension count as observed.
  addConditionVariables(getLhs()->occursBelow());
  observeExtension();
}

LhsAutomaton*
Rule::getNonExtLhsAutomaton()
{
  if (nonExtAutomaton == nullptr)
    {
      NatSet boundUniquely;
      bool subproblemLikely;
      nonExtAutomaton = getLhs()->compileLhsWithBinding(false, *this, boundUniquely, subproblemLikely);
    }
  return nonExtAutomaton;
}

LhsAutomaton*
Rule::getExtLhsAutomaton()
{
  if (extAutomaton == nullptr)
    {
      NatSet boundUniquely;
      bool subproblemLikely;
      extAutomaton = getLhs()->compileLhsWithBinding(true, *this, boundUniquely, subproblemLikely);
    }
  return extAutomaton;
}

void
Rule::print(std::ostream& s) const
{
  const Module* module = getModule();
  if (module != nullptr)
    module->printRule(s, this);
  else
    Module::printRulePlain(s, this);
}

int
Rule::traceBeginTrial(DagNode* subject, RewritingContext& context) const
{
  return context.traceBeginRuleTrial(subject, this);
}
