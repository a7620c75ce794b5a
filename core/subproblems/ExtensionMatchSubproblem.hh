// Matches a pattern against the portion of a subject that a match with
// extension recorded as matched.
#ifndef QUIVE_CORE_EXTENSION_MATCH_SUBPROBLEM_HH
#define QUIVE_CORE_EXTENSION_MATCH_SUBPROBLEM_HH

#include "core/memory/DagRoot.hh"
#include "core/subproblems/Subproblem.hh"
#include "core/Substitution.hh"

class ExtensionInfo;
class LhsAutomaton;
class LocalBinding;

class ExtensionMatchSubproblem : public Subproblem
{
public:
  ExtensionMatchSubproblem(LhsAutomaton* pattern, ExtensionInfo* extensionInfo, int nrVariables);
  ~ExtensionMatchSubproblem() override;

  bool solve(bool findFirst, RewritingContext& solution) override;

private:
  LhsAutomaton* pattern;
  ExtensionInfo* extensionInfo;
  DagRoot matchedPortion;
  LocalBinding* difference;
  Subproblem* subproblem;
  Substitution local;
};

#endif
