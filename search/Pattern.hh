// A search or match pattern: a term with an optional condition, compiled
// for matching like the left-hand side of a statement (label -1).
//
// The pattern's variables take the first substitution slots, in order of
// first occurrence. A pattern whose condition uses a variable before
// anything binds it is flagged bad and not compiled; the caller reports
// the first such variable (getUnboundVariables) and discards the pattern.
#ifndef QUIVE_SEARCH_PATTERN_HH
#define QUIVE_SEARCH_PATTERN_HH

#include "core/statements/PreEquation.hh"

class Pattern : public PreEquation
{
public:
  // Takes the term and the fragments over; withExtension compiles the
  // matcher for matching part of a subject.
  Pattern(Term* patternTerm, bool withExtension, const Vector<ConditionFragment*>& condition = noCondition);

  // The term, then " such that " and the condition when there is one.
  void print(std::ostream& s) const override;
  // A pattern's condition is never reported as a trial.
  int traceBeginTrial(DagNode* subject, RewritingContext& context) const override;
};

#endif
