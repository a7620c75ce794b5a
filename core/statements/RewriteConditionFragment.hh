// The fragment t => p: some state reachable from the reduced instance of t
// by rule rewrites matches p; every (state, match) pair is a solution.
#ifndef QUIVE_CORE_REWRITE_CONDITION_FRAGMENT_HH
#define QUIVE_CORE_REWRITE_CONDITION_FRAGMENT_HH

#include "core/statements/ConditionFragment.hh"
#include "core/RhsBuilder.hh"

class DagNode;
class LhsAutomaton;
class Subproblem;
class Substitution;
class Term;

class RewriteConditionFragment : public ConditionFragment
{
public:
  RewriteConditionFragment(Term* lhs, Term* rhs);
  ~RewriteConditionFragment() override;

  Term* getLhs() const { return lhs; }
  Term* getRhs() const { return rhs; }

  void check(VariableInfo& variableInfo, NatSet& boundVariables) override;
  void preprocess() override;
  void compileBuild(VariableInfo& variableInfo, TermBag& availableTerms) override;
  void compileMatch(VariableInfo& variableInfo, NatSet& boundUniquely) override;
  bool solve(bool findFirst, RewritingContext& solution, Vector<ConditionState*>& state) override;

  // The instance of the term (not reduced).
  DagNode* makeLhsInstance(Substitution& solution);
  // Matches the pattern against the context's root.
  bool matchRoot(RewritingContext& context, Subproblem*& subproblem);

private:
  Term* lhs;
  Term* rhs;
  RhsBuilder builder;
  int lhsIndex;
  LhsAutomaton* matcher;
};

#endif
