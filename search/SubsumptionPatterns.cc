// Compiling dags as patterns without extension, and matching them with
// one shared substitution.
#include "search/SubsumptionPatterns.hh"

#include "core/memory/DagMemory.hh"
#include "core/DagNode.hh"
#include "core/LhsAutomaton.hh"
#include "core/RewritingContext.hh"
#include "core/subproblems/Subproblem.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "core/VariableInfo.hh"
#include "foundation/Diagnostics.hh"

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
  // Compilation may add slots of its own (abstraction variables).
  if (variableInfo.getNrProtectedVariables() > variableCount)
    variableCount = variableInfo.getNrProtectedVariables();
}

SubsumptionPatterns::~SubsumptionPatterns()
{
  for (LhsAutomaton* a : matchers)
    delete a;
  for (Term* t : patterns)
    t->deepSelfDestruct();
}

// The subproblems are solved in sequence for a first solution, as a
// subproblem sequence would solve them; the loop is this class's own so
// that Control-C can end it: the search backtracks through every
// combination of the subproblems' solutions, which for sums of many
// variables is far too many to wait for. An interrupted test answers false;
// its caller's search is over then.
bool
SubsumptionPatterns::subsumes(const Vector<DagNode*>& subjects, int first) const
{
  if (DagMemory::needToCollect())
    DagMemory::collectGarbage();
  int count = patterns.length();
  RewritingContext matcher(variableCount);
  matcher.clear(variableCount < 1 ? 1 : variableCount);
  Vector<Subproblem*> sequence;
  bool matched = true;
  for (int k = 0; k < count && matched; ++k)
    {
      int i = lastToFirst ? count - 1 - k : k;
      Subproblem* subproblem = nullptr;
      matched = matchers[i]->match(subjects[first + i], matcher, subproblem);
      if (subproblem != nullptr)
        sequence.append(subproblem);
    }
  int nrSubproblems = sequence.length();
  bool findFirst = true;
  for (int i = 0; matched && i < nrSubproblems && !interrupted;)
    {
      findFirst = sequence[i]->solve(findFirst, matcher);
      if (findFirst)
        ++i;
      else if (--i < 0)
        matched = false;
    }
  for (int i = nrSubproblems - 1; i >= 0; --i)
    delete sequence[i];
  return matched && !interrupted;
}
