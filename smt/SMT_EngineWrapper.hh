// What the search modulo SMT needs of a solver: constraints (SMT Boolean
// dags) asserted and checked in a stack of assertion frames, and fresh
// variables for the variables a rule introduces.
//
// The engine always has a base frame plus the frames pushed above it;
// callers match every push with a pop or reset the stack with
// clearAssertions.
#ifndef QUIVE_SMT_SMT_ENGINE_WRAPPER_HH
#define QUIVE_SMT_SMT_ENGINE_WRAPPER_HH

#include <gmpxx.h>

class DagNode;
class Term;

// Whether this build has the solver library behind check and smt-search.
inline constexpr bool smtSolverAvailable = QUIVE_HAVE_CVC4 != 0;

// In a build without the solver, the one warning that says so: written
// the first time it is asked for (by the commands, the banner or the
// meta-level's operations on the solver), silent afterwards, and silent
// always when the solver is there.
void reportMissingSmtSolver();

class SMT_EngineWrapper
{
public:
  // The verdicts.
  enum Result
  {
    BAD_DAG = -2,    // not an SMT Boolean expression; the solver was not asked
    SAT_UNKNOWN = -1,
    UNSAT = 0,
    SAT = 1
  };

  virtual ~SMT_EngineWrapper() = default;

  // Asserts the constraint in the current frame and checks all assertions.
  virtual int assertDag(DagNode* dag) = 0;
  // Checks the assertions together with the constraint, which is not kept.
  virtual int checkDag(DagNode* dag) = 0;
  // Pops every frame and starts again from a fresh base frame.
  virtual void clearAssertions() = 0;
  virtual void push() = 0;
  virtual void pop() = 0;
  // A new variable of the base variable's sort named #number-name.
  virtual DagNode* makeFreshVariable(Term* baseVariable, const mpz_class& number) = 0;
};

#endif
