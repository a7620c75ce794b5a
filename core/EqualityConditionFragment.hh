// The fragment t = t': both instances reduce to equal dags.
#ifndef QUIVE_CORE_EQUALITY_CONDITION_FRAGMENT_HH
#define QUIVE_CORE_EQUALITY_CONDITION_FRAGMENT_HH

#include "core/ConditionFragment.hh"
#include "core/RhsBuilder.hh"

class DagNode;
class Substitution;
class Term;

class EqualityConditionFragment : public ConditionFragment
{
public:
  EqualityConditionFragment(Term* lhs, Term* rhs);
  ~EqualityConditionFragment() override;

  Term* getLhs() const { return lhs; }
  Term* getRhs() const { return rhs; }

  void check(VariableInfo& variableInfo, NatSet& boundVariables) override;
  void preprocess() override;
  void compileBuild(VariableInfo& variableInfo, TermBag& availableTerms) override;
  void compileMatch(VariableInfo& variableInfo, NatSet& boundUniquely) override;
  bool solve(bool findFirst, RewritingContext& solution, Vector<ConditionState*>& state) override;
  bool hasOneSolutionAtMost() const override { return true; }

  // Builds both instances (not reduced).
  void buildInstances(Substitution& solution, DagNode*& lhsInstance, DagNode*& rhsInstance);

  // What the stack machine compiles the fragment from: the construction of
  // both instances and the slots that then hold them.
  RhsBuilder& getBuilder() { return builder; }
  int getLhsIndex() const { return lhsIndex; }
  int getRhsIndex() const { return rhsIndex; }

private:
  Term* lhs;
  Term* rhs;
  RhsBuilder builder;
  int lhsIndex;
  int rhsIndex;
};

#endif
