// The equation table of a symbol and the application of its equations.
#include "core/statements/EquationTable.hh"

#include "core/statements/Equation.hh"
#include "core/ExtensionInfo.hh"
#include "core/LhsAutomaton.hh"
#include "core/RewritingContext.hh"
#include "core/subproblems/Subproblem.hh"

// Tries a symbol's equations in turn on a subject and rewrites it with the first one whose lhs
// matches and whose condition holds. Both ways of applying them share one loop and differ only in
// whether the first owise equation ends it. The context is the shared substitution: it is cleared
// for each attempt, filled by the match, the subproblem and the condition, and read when the rhs
// is built.
void
EquationTable::compileEquations()
{
  for (Equation* e : equations)
    e->compile(true);
}

namespace
{
// The rhs replaces the subject in its own cell, so the redex keeps its
// identity in the dag; after a match with extension only the matched part
// is replaced.
inline void
rewriteInPlace(Equation* equation, DagNode* subject, RewritingContext& context, ExtensionInfo* extensionInfo)
{
  RhsBuilder& builder = equation->getRhsBuilder();
  if (extensionInfo == nullptr || extensionInfo->isWholeMatched())
    builder.replace(subject, context);
  else
    subject->partialReplace(builder.construct(context), extensionInfo);
}

// The fast path (no condition, no subproblem, no tracing) rewrites as soon
// as the match succeeds.
template<bool stopAtOwise>
inline bool
tryEquations(const Vector<Equation*>& equations,
             DagNode* subject,
             RewritingContext& context,
             ExtensionInfo* extensionInfo)
{
  for (Equation* e : equations)
    {
      if constexpr (stopAtOwise)
        {
          // Returning instead of skipping relies on the order of the table, where owise equations
          // come last.
          if (e->isOwise())
            return false;
        }
      std::int64_t fastNrVariables = e->fastNrVariables();
      // An unconditional equation with 3 protected variables has 3 cached here; a conditional one
      // has -1 and is asked for its count.
      context.clear(fastNrVariables >= 0 ? static_cast<int>(fastNrVariables) : e->getNrProtectedVariables());
      Subproblem* subproblem = nullptr;
      if (e->getLhsAutomaton()->match(subject, context, subproblem, extensionInfo))
        {
          if (fastNrVariables >= 0 && subproblem == nullptr && !RewritingContext::traceNeeded)
            {
              rewriteInPlace(e, subject, context, extensionInfo);
              context.incrementEqCount();
              context.setActiveLength(0);
              if (DagMemory::needToCollect())
                DagMemory::collectGarbage();
              return true;
            }
          // The subproblem must complete the bindings before the condition reads them. It is also
          // passed on, so that a failing condition can ask it for another match.
          if ((subproblem == nullptr || subproblem->solve(true, context))
              && (!e->hasCondition() || e->checkCondition(subject, context, subproblem)))
            {
              // Read once, so that the report after the rewrite is made exactly when the one
              // before it was, even if the flag changes in between.
              bool trace = RewritingContext::traceNeeded;
              if (trace)
                {
                  context.traceBeforeEquation(subject, e, RewritingContext::NORMAL);
                  // An abort leaves the subject as it was and gives up on the remaining equations
                  // too.
                  if (context.traceAbort())
                    {
                      delete subproblem;
                      context.setActiveLength(0);
                      return false;
                    }
                }
              rewriteInPlace(e, subject, context, extensionInfo);
              context.incrementEqCount();
              if (trace)
                context.traceAfterEquation(subject);
              delete subproblem;
              context.setActiveLength(0);
              if (DagMemory::needToCollect())
                DagMemory::collectGarbage();
              return true;
            }
        }
      // Reached when the match, the subproblem or the condition failed; deleting a null subproblem
      // does nothing.
      delete subproblem;
      context.setActiveLength(0);
      if (DagMemory::needToCollect())
        DagMemory::collectGarbage();
    }
  return false;
}
}  // namespace

bool
EquationTable::applyEquations(DagNode* subject, RewritingContext& context, ExtensionInfo* extensionInfo)
{
  return tryEquations<false>(equations, subject, context, extensionInfo);
}

bool
EquationTable::applyNonOwiseEquations(DagNode* subject, RewritingContext& context, ExtensionInfo* extensionInfo)
{
  return tryEquations<true>(equations, subject, context, extensionInfo);
}

void
EquationTable::resetEachEquation()
{
  for (Equation* e : equations)
    e->reset();
}
