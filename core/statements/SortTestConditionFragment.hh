// The fragment t : S: the reduced instance has a sort below or equal to S.
#ifndef QUIVE_CORE_SORT_TEST_CONDITION_FRAGMENT_HH
#define QUIVE_CORE_SORT_TEST_CONDITION_FRAGMENT_HH

#include "core/statements/ConditionFragment.hh"
#include "core/RhsBuilder.hh"

// Declares a condition fragment that ties a term to a sort and overrides each stage of the
// fragment's life, from checking and preprocessing through compilation for building or matching to
// solving.
class Sort;
class Term;

class SortTestConditionFragment : public ConditionFragment
{
public:
  SortTestConditionFragment(Term* lhs, Sort* sort);
  ~SortTestConditionFragment() override;

  Term* getLhs() const { return lhs; }
  Sort* getSort() const { return sort; }

  void check(VariableInfo& variableInfo, NatSet& boundVariables) override;
  void preprocess() override;
  void compileBuild(VariableInfo& variableInfo, TermBag& availableTerms) override;
  void compileMatch(VariableInfo& variableInfo, NatSet& boundUniquely) override;
  bool solve(bool findFirst, RewritingContext& solution, Vector<ConditionState*>& state) override;
  // A sort test either holds or fails, so there is no second solution to look for.
  bool hasOneSolutionAtMost() const override { return true; }

private:
  Term* lhs;
  Sort* sort;
  RhsBuilder builder;
  int lhsIndex;
};

#endif
