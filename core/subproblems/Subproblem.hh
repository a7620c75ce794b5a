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

class DagNode;
class LhsAutomaton;
class LocalBinding;
class RewritingContext;
class Substitution;

class Subproblem
{
public:
  virtual ~Subproblem() = default;

  virtual bool solve(bool findFirst, RewritingContext& solution);

protected:
  // solve of a subproblem that matches `automaton` against `subject` (read
  // with findFirst only) in `local`, a private copy of the solution's
  // bindings: what the match adds is asserted into the solution as the
  // LocalBinding `difference`, so that it can be retracted exactly when the
  // solutions run out; `subproblem` is the match's own.
  static bool solveLocalMatch(bool findFirst, RewritingContext& solution, LhsAutomaton* automaton, DagNode* subject,
                              Substitution& local, LocalBinding*& difference, Subproblem*& subproblem);
};

#endif
