// The pending unifications of one associative operator without identity,
// solved together through a system of word equations.
//
// Every argument of the AU dags involved is abstracted into a letter (a
// variable of the word system), equal subterms sharing one; each problem
// becomes an equation between two words, or an assignment of a word to
// the letter of a variable. Each solution of the word system gives every
// letter a word over its unbound variables; those become fresh variables,
// each letter's subterm is unified with the dag its word stands for, and
// the result is one unifier.
//
// Invariants: `subterms`, `assignments` and `unifications` do not change
// once the first solve has begun; `preSolveSubstitution` is the context's
// substitution as it was then (a root, so that bindings taken out of the
// context stay alive), and `savedSubstitution` and `savedPendingState` the
// state to which each further unifier is built from.
#ifndef QUIVE_THEORIES_AU_AU_UNIFICATION_SUBPROBLEM2_HH
#define QUIVE_THEORIES_AU_AU_UNIFICATION_SUBPROBLEM2_HH

#include <list>

#include "core/memory/RootContainer.hh"
#include "core/Substitution.hh"
#include "core/unification/UnificationSubproblem.hh"
#include "foundation/Vector.hh"

class AU_DagNode;
class AU_Symbol;
class WordSystem;

// The 2 counts no versions: the AU theory has this one unification subproblem, named as its ACU and CUI kin.
class AU_UnificationSubproblem2 : public UnificationSubproblem, public SimpleRootContainer
{
public:
  explicit AU_UnificationSubproblem2(AU_Symbol* topSymbol);
  ~AU_UnificationSubproblem2() override;

  // lhs is an array-form dag of the operator; rhs another one or a
  // variable. The marked flag plays no part in this theory.
  void addUnification(DagNode* lhs, DagNode* rhs, bool marked, UnificationContext& solution) override;
  bool solve(bool findFirst, UnificationContext& solution, PendingUnificationStack& pending) override;

  void markReachableNodes() override;

private:
  struct Unification
  {
    Vector<int> lhs;
    Vector<int> rhs;
  };

  struct Assignment
  {
    int variable;
    Vector<int> value;
  };

  // The letter of a dag: a variable stands for the last variable of its
  // binding chain; equal subterms share a letter.
  int letterOf(DagNode* dag, const UnificationContext& solution);
  Vector<int> wordOf(AU_DagNode* dag, const UnificationContext& solution);
  void buildWordSystem(const UnificationContext& solution);
  bool buildUnifier(UnificationContext& solution, PendingUnificationStack& pending);

  AU_Symbol* topSymbol;
  Vector<DagNode*> subterms;
  std::list<Assignment> assignments;
  std::list<Unification> unifications;
  WordSystem* wordSystem;
  Vector<DagNode*> freshVariables;
  Substitution preSolveSubstitution;
  Substitution savedSubstitution;
  int savedPendingState;
};

#endif
