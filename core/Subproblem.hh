// What a match could not decide at once: an enumeration of the ways to
// complete it, one solution per call.
//
// The first call has findFirst set; each true answer leaves one more
// solution's bindings in the solution's substitution, and later calls
// (findFirst clear) first undo the previous solution. A false answer means
// no (further) solution, with every binding the subproblem made undone.
// The caller owns the subproblem.
#ifndef QUIVE_CORE_SUBPROBLEM_HH
#define QUIVE_CORE_SUBPROBLEM_HH

class RewritingContext;

class Subproblem
{
public:
  virtual ~Subproblem() = default;

  virtual bool solve(bool findFirst, RewritingContext& solution);
};

#endif
