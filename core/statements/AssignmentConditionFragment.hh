// The fragment p := t: the reduced instance of t matches the pattern p;
// every match is a solution.
#ifndef QUIVE_CORE_ASSIGNMENT_CONDITION_FRAGMENT_HH
#define QUIVE_CORE_ASSIGNMENT_CONDITION_FRAGMENT_HH

#include "core/statements/ConditionFragment.hh"
#include "core/RhsBuilder.hh"

class DagNode;
class LhsAutomaton;
class Subproblem;
class Substitution;
class Term;

class AssignmentConditionFragment : public ConditionFragment
{
public:
  AssignmentConditionFragment(Term* lhs, Term* rhs);
  ~AssignmentConditionFragment() override;

  Term* getLhs() const { return lhs; }
  Term* getRhs() const { return rhs; }

  void check(VariableInfo& variableInfo, NatSet& boundVariables) override;
  void preprocess() override;
  void compileBuild(VariableInfo& variableInfo, TermBag& availableTerms) override;
  void compileMatch(VariableInfo& variableInfo, NatSet& boundUniquely) override;
  bool solve(bool findFirst, RewritingContext& solution, Vector<ConditionState*>& state) override;

  // The instance of the term (not reduced).
  DagNode* makeRhsInstance(Substitution& solution);
  // Matches the pattern against the context's root.
  bool matchRoot(RewritingContext& context, Subproblem*& subproblem);

private:
  Term* lhs;
  Term* rhs;
  RhsBuilder builder;
  LhsAutomaton* matcher;
  int rhsIndex;
};

#endif
