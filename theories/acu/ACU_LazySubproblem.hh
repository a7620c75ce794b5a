// The solutions of a pattern with one alien and one collector variable,
// f(A, X), against a tree-form subject, found one at a time: each time the
// core asks for another solution the alien is tried against the next
// subject argument in order, and X takes the rest (the remaining tree less
// one occurrence of that argument, sharing every untouched tree node).
//
// The cursor only moves forwards, so each argument is tried at most once
// over the object's life; alternatives found earlier are kept and replayed
// when the core starts the subproblem again. Between calls exactly the
// current alternative's bindings are asserted in the substitution; after a
// false answer none are. The object is a collector root while it lives, so
// that its tree survives collections between calls.
#ifndef QUIVE_THEORIES_ACU_ACU_LAZY_SUBPROBLEM_HH
#define QUIVE_THEORIES_ACU_ACU_LAZY_SUBPROBLEM_HH

#include "core/memory/RootContainer.hh"
#include "core/subproblems/Subproblem.hh"
#include "core/Substitution.hh"
#include "foundation/Vector.hh"
#include "theories/acu/ACU_ArgumentTree.hh"

class ACU_TreeDagNode;
class LhsAutomaton;
class Sort;
class Term;

class ACU_LazySubproblem : public Subproblem, public SimpleRootContainer
{
public:
  ACU_LazySubproblem(ACU_TreeDagNode* subject,
                     const ACU_ArgumentTree& remainingTree,
                     const Substitution& solution,
                     LhsAutomaton* automaton,
                     Term* term,
                     int variableIndex,
                     Sort* sort);
  ~ACU_LazySubproblem() override;

  bool solve(bool findFirst, RewritingContext& solution) override;
  void markReachableNodes() override;

private:
  struct Alternative
  {
    LocalBinding* binding;
    Subproblem* subproblem;
  };

  // Binds the collector in scratchSolution to the remaining tree less one
  // occurrence of the argument under the cursor.
  bool bindCollector(RewritingContext& solution);
  // Asserts an alternative; true when it (and its subproblem) gives a
  // solution, with its bindings left asserted.
  bool tryAlternative(Alternative& alternative, RewritingContext& solution);

  ACU_TreeDagNode* subject;
  ACU_ArgumentTree remainingTree;
  Substitution localSolution;
  LhsAutomaton* automaton;
  Term* term;
  int variableIndex;
  Sort* sort;
  ACU_TreeSearchCursor treeCursor;
  Substitution scratchSolution;
  Vector<Alternative> alternatives;
  int currentAlternative;
};

#endif
