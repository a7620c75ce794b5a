// Compiling dags as patterns without extension, and matching them with
// one shared substitution.
#include "search/SubsumptionPatterns.hh"

#include "core/memory/DagMemory.hh"
#include "core/DagNode.hh"
#include "core/LhsAutomaton.hh"
#include "core/RewritingContext.hh"
#include "core/subproblems/Subproblem.hh"
#include "core/subproblems/SubproblemCollector.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "core/VariableInfo.hh"

SubsumptionPatterns::SubsumptionPatterns(const Vector<DagNode*>& dags, int first, int count, bool lastToFirst)
  : lastToFirst(lastToFirst)
{
  VariableInfo variableInfo;
  patterns.resize(count);
  for (int i = 0; i < count; ++i)
    {
      DagNode* d = dags[first + i];
      bool changed;
      Term* t = d->symbol()->dagToTerm(d)->normalize(true, changed);
      t->indexVariables(variableInfo);
      t->symbol()->fillInSortInfo(t);
      t->analyseCollapses();
      patterns[i] = t;
    }
  freeVariableCount = variableInfo.getNrRealVariables();
  for (int i = 0; i < count; ++i)
    {
      for (int j = 0; j < count; ++j)
        {
          if (j != i)
            patterns[i]->occursInContext().insertAll(patterns[j]->occursBelow());
        }
      patterns[i]->computeContextVariables();
    }
  variableCount = variableInfo.computeIndexRemapping();
  matchers.resize(count);
  NatSet boundUniquely;
  for (int k = 0; k < count; ++k)
    {
      int i = lastToFirst ? count - 1 - k : k;
      patterns[i]->computeGroundOutFlags(variableInfo);
      bool subproblemLikely;
      matchers[i] = patterns[i]->compileLhsWithBinding(false, variableInfo, boundUniquely, subproblemLikely);
    }
}

SubsumptionPatterns::~SubsumptionPatterns()
{
  for (LhsAutomaton* a : matchers)
    delete a;
  for (Term* t : patterns)
    t->deepSelfDestruct();
}

bool
SubsumptionPatterns::subsumes(const Vector<DagNode*>& subjects, int first) const
{
  if (DagMemory::needToCollect())
    DagMemory::collectGarbage();
  int count = patterns.length();
  RewritingContext matcher(variableCount);
  matcher.clear(variableCount < 1 ? 1 : variableCount);
  SubproblemCollector collected;
  for (int k = 0; k < count; ++k)
    {
      int i = lastToFirst ? count - 1 - k : k;
      Subproblem* subproblem = nullptr;
      if (!matchers[i]->match(subjects[first + i], matcher, subproblem))
        {
          delete subproblem;
          return false;
        }
      collected.add(subproblem);
    }
  Subproblem* subproblem = collected.extract();
  if (subproblem == nullptr)
    return true;
  bool solved = subproblem->solve(true, matcher);
  delete subproblem;
  return solved;
}
