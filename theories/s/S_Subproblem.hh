// The ways a variable can take the lower part of a tower s^c(u) when the
// rest of the tower is left to an extension record.
//
// Candidates run from the whole tower down: the variable is bound to
// s^c(u), then s^(c-1)(u), ..., down to s^minimum(u) (u itself when the
// minimum is 0), each candidate k leaving c - k outer applications
// unmatched, and each one offered only when it passes the variable's sort.
// The state lives in the extension record's unmatched count. When the
// symbol has no membership axioms the sort of a candidate follows from the
// sort paths, and runs of candidates that fail are skipped without being
// built, so that one solution costs time bounded by the number of sorts
// whatever the height of the tower.
#ifndef QUIVE_THEORIES_S_S_SUBPROBLEM_HH
#define QUIVE_THEORIES_S_S_SUBPROBLEM_HH

#include <gmpxx.h>

#include "core/subproblems/Subproblem.hh"

class S_DagNode;
class S_ExtensionInfo;
class Sort;

class S_Subproblem : public Subproblem
{
public:
  S_Subproblem(S_DagNode* subject,
               const mpz_class& available,
               int variableIndex,
               const Sort* variableSort,
               S_ExtensionInfo* extensionInfo,
               int minimum);

  bool solve(bool findFirst, RewritingContext& solution) override;

private:
  // Binds the variable to s^k(u) (u for k = 0) and checks its sort.
  bool tryCandidate(const mpz_class& k, RewritingContext& solution);
  // The largest candidate k <= `from` (and >= the minimum) whose sort
  // passes, found from the sort paths; false when there is none.
  bool nextPassingCandidate(mpz_class& from) const;
  bool candidatePasses(const mpz_class& k) const;

  S_DagNode* subject;
  mpz_class available;
  int variableIndex;
  const Sort* variableSort;
  S_ExtensionInfo* extensionInfo;
  int minimum;
  // Candidates can be judged from the sort paths without building them.
  bool sortsPredictable;
};

#endif
