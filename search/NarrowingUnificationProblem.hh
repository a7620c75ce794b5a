// The unification of a statement's left-hand side (or of any dag) with one
// subterm of a term being narrowed, and the enumeration of its
// order-sorted unifiers modulo the axioms, one per call.
//
// One substitution holds both sides: the statement's variables are slots
// 0 .. statementVariableCount - 1, the term's variables (numbered in
// `dagVariables`) sit from the module's minimum substitution size on, and
// the fresh variables that theories make come after those. The slots in
// between are the statement's construction slots and are nobody's
// variables. The unbound variables of a unifier are new variables named
// in the problem's family, numbered in slot order.
//
// Invariant between calls: `solution` holds the unifier handed out last;
// the problem is a root container, so its bindings survive collections.
#ifndef QUIVE_SEARCH_NARROWING_UNIFICATION_PROBLEM_HH
#define QUIVE_SEARCH_NARROWING_UNIFICATION_PROBLEM_HH

#include "core/unification/PendingUnificationStack.hh"
#include "core/memory/RootContainer.hh"
#include "foundation/Vector.hh"

class DagNode;
class FreshVariableGenerator;
class Module;
class NarrowingVariableInfo;
class PreEquation;
class Sort;
class SortBdds;
class Substitution;
class UnificationContext;
class UnifierSortAssignments;

class NarrowingUnificationProblem : public SimpleRootContainer
{
public:
  NarrowingUnificationProblem(PreEquation* statement,
                              DagNode* target,
                              NarrowingVariableInfo& dagVariables,
                              FreshVariableGenerator* generator,
                              int variableFamily);
  // Both dags belong to the term whose variables dagVariables numbers.
  NarrowingUnificationProblem(DagNode* lhs,
                              DagNode* target,
                              NarrowingVariableInfo& dagVariables,
                              FreshVariableGenerator* generator,
                              int variableFamily);
  ~NarrowingUnificationProblem() override;
  NarrowingUnificationProblem(const NarrowingUnificationProblem&) = delete;
  NarrowingUnificationProblem& operator=(const NarrowingUnificationProblem&) = delete;

  bool findNextUnifier();
  Substitution* getSolution() const { return solution; }
  int getFirstTermSlot() const { return firstTermSlot; }
  int getSlotCount() const { return slotCount; }
  int getNrFreeVariables() const;
  bool isIncomplete() const { return pending.isIncomplete(); }

  void markReachableNodes() override;

private:
  void setUp(Module* module, DagNode* lhs, DagNode* target);

  PreEquation* statement;
  int statementVariableCount;
  NarrowingVariableInfo& dagVariables;
  FreshVariableGenerator* generator;
  int variableFamily;
  int firstTermSlot = 0;
  int slotCount = 0;
  SortBdds* sortEncoding = nullptr;
  UnificationContext* solvedForm = nullptr;
  PendingUnificationStack pending;
  bool solvable = false;
  bool started = false;
  UnifierSortAssignments* sortAssignments = nullptr;
  Substitution* solution = nullptr;
};

#endif
