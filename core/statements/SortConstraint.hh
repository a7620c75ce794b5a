// A membership axiom lhs : sort, optionally conditional or nonexec.
#ifndef QUIVE_CORE_SORT_CONSTRAINT_HH
#define QUIVE_CORE_SORT_CONSTRAINT_HH

#include "core/statements/PreEquation.hh"

// Pairs a left-hand side with the sort given to matching terms, leaving the condition, flags and
// matcher to the base class.
class Sort;

class SortConstraint : public PreEquation
{
public:
  SortConstraint(int label, Term* lhs, Sort* sort, const Vector<ConditionFragment*>& condition = noCondition);

  Sort* getSort() const { return sort; }

  void checkVariables();
  void preprocess();
  void compile(bool compileLhs);

  void print(std::ostream& s) const override;
  int traceBeginTrial(DagNode* subject, RewritingContext& context) const override;

private:
  // Not owned: no destructor here deletes it.
  Sort* sort;
};

#endif
