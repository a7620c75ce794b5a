// Equations: variable checks, compilation and stack-machine code.
#include "core/statements/Equation.hh"

#include "core/stackmachine/Instruction.hh"
#include "core/Module.hh"
#include "core/RewritingContext.hh"
#include "core/stackmachine/StackMachineRhsCompiler.hh"
#include "core/Term.hh"
#include "core/TermBag.hh"

Equation::Equation(int label, Term* lhs, Term* rhs, bool owise, const Vector<ConditionFragment*>& condition)
  : PreEquation(label, lhs, condition),
    fastVariableCount(-1),
    rhs(rhs),
    instructionSequence(nullptr)
{
  if (owise)
    setOwise();
}

Equation::~Equation()
{
  delete instructionSequence;
  rhs->deepSelfDestruct();
}

// A variable of the rhs that neither the lhs nor the condition binds makes
// the equation unusable.
void
Equation::checkVariables()
{
  checkLhsConditionAndRhs(rhs);
  if (!isNonexec() && !getUnboundVariables().empty())
    {
      warnUnboundVariable("equation");
      markAsBad();
    }
}

void
Equation::preprocess()
{
  PreEquation::preprocess();
  rhs->symbol()->fillInSortInfo(rhs);
}

// A variant equation's rhs shares nothing with its lhs or condition, and
// its lhs automaton is always built (variant narrowing matches with it).
void
Equation::compile(bool compileLhs)
{
  if (isCompiled())
    return;
  setCompiled();
  TermBag availableTerms;
  compileBuild(availableTerms, true);
  if (isVariant())
    {
      TermBag unshared;
      rhs->compileTopRhs(rhsBuilder, *this, unshared);
      compileLhs = true;
    }
  else
    rhs->compileTopRhs(rhsBuilder, *this, availableTerms);
  compileMatch(compileLhs, true);
  rhsBuilder.remapIndices(*this);
  fastVariableCount = hasCondition() ? -1 : getNrProtectedVariables();
}

void
Equation::compileInstructions()
{
  if (instructionSequence != nullptr || hasCondition())
    return;
  StackMachineRhsCompiler compiler;
  if (rhsBuilder.recordInfo(compiler))
    instructionSequence = compiler.compileRhsInstructions();
}

void
Equation::print(std::ostream& s) const
{
  const Module* module = getModule();
  if (module != nullptr)
    module->printEquation(s, this);
  else
    Module::printEquationPlain(s, this);
}

int
Equation::traceBeginTrial(DagNode* subject, RewritingContext& context) const
{
  return context.traceBeginEquationTrial(subject, this);
}
