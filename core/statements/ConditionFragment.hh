// One conjunct of a statement's condition.
//
// A fragment takes part in the four compilation passes of its statement
// (check, preprocess, compileBuild, compileMatch) and is then solved: the
// first call has findFirst set, later calls ask for the next solution.
// Fragments with several solutions push a ConditionState on the caller's
// stack with their first solution and pop it when they run out.
#ifndef QUIVE_CORE_CONDITION_FRAGMENT_HH
#define QUIVE_CORE_CONDITION_FRAGMENT_HH

#include "foundation/NatSet.hh"
#include "foundation/Vector.hh"

class ConditionState;
class RewritingContext;
class TermBag;
class VariableInfo;

class ConditionFragment
{
public:
  virtual ~ConditionFragment() = default;

  virtual void check(VariableInfo& variableInfo, NatSet& boundVariables) = 0;
  virtual void preprocess() = 0;
  virtual void compileBuild(VariableInfo& variableInfo, TermBag& availableTerms) = 0;
  virtual void compileMatch(VariableInfo& variableInfo, NatSet& boundUniquely) = 0;
  virtual bool solve(bool findFirst, RewritingContext& solution, Vector<ConditionState*>& state) = 0;
  // Whether the fragment has one solution at most (asked for its next, it
  // answers false and pushes no state).
  virtual bool hasOneSolutionAtMost() const { return false; }
  // Equality fragments are by far the most common: a caller solving many
  // conditions can call theirs directly instead of through the table.
  bool isEquality() const { return equality; }

protected:
  bool equality = false;

  // solve of a fragment with several solutions: a first solution comes from
  // a new state made by makeState, pushed on the stack when it has one; the
  // next ones come from the state on top, popped and deleted when it has
  // none left.
  template<class State, class MakeState>
  static bool
  solveWithState(bool findFirst, RewritingContext& solution, Vector<ConditionState*>& stack, MakeState makeState)
  {
    State* cs = findFirst ? makeState() : static_cast<State*>(stack[stack.length() - 1]);
    if (cs->solve(findFirst, solution))
      {
        if (findFirst)
          stack.append(cs);
        return true;
      }
    delete cs;
    if (!findFirst)
      stack.contractTo(stack.length() - 1);
    return false;
  }
};

#endif
