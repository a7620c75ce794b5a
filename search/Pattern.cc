// Checking and compiling a pattern.
#include "search/Pattern.hh"

#include <ostream>

#include "core/Module.hh"
#include "core/Term.hh"
#include "core/TermBag.hh"

// Checks the pattern's variables and then compiles it for matching; the constructor returns early
// on a bad pattern, so callers must test for that before matching with it.
Pattern::Pattern(Term* patternTerm, bool withExtension, const Vector<ConditionFragment*>& condition)
  : PreEquation(-1, patternTerm, condition)
{
  NatSet boundVariables;
  checkLhsAndCondition(boundVariables);
  if (!getUnboundVariables().empty())
    {
      markAsBad();
      return;
    }
  preprocess();
  // Variables the condition needs are recorded before matcher compilation, which depends on the
  // recorded set.
  addConditionVariables(getLhs()->occursBelow());
  observeExtension();
  TermBag availableTerms;
  compileBuild(availableTerms, false);
  compileMatch(true, withExtension);
}

void
Pattern::print(std::ostream& s) const
{
  s << static_cast<const Term*>(getLhs());
  if (hasCondition())
    {
      s << " such that ";
      Module::printConditionPlain(s, getCondition());
    }
}

int
Pattern::traceBeginTrial(DagNode*, RewritingContext&) const
{
  return -1;
}
