// Runs a unification problem over dags the way the search layer's
// unification problems do, with the steps in view: prepare the ground
// subterms, compute the solved form of each equation, ask the
// pending-unification stack for unsorted solutions, and turn each into
// order-sorted unifiers through the search layer's sort assignments. The
// unbound variables of a unifier are named #1, #2, ... in slot order.
//
// Terms are written in prefix form, "f(X, g(a))": a name starting with an
// upper-case letter is a variable of the problem, anything else an
// operator of the module with as many arguments as written.
#ifndef QUIVE_TESTS_FREE_UNIFICATION_DRIVER_HH
#define QUIVE_TESTS_FREE_UNIFICATION_DRIVER_HH

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/unification/PendingUnificationStack.hh"
#include "core/memory/RootContainer.hh"
#include "core/Substitution.hh"
#include "core/unification/UnificationContext.hh"
#include "search/FreshVariableSource.hh"
#include "search/UnifierSortAssignments.hh"

class DagNode;
class Module;
class Sort;
class SortBdds;
class VariableDagNode;

class UnificationDriver : public SimpleRootContainer
{
public:
  explicit UnificationDriver(Module* module);
  ~UnificationDriver() override;

  // Declares the next problem variable (index 0, 1, ...).
  VariableDagNode* variable(const char* name, Sort* sort);
  DagNode* parse(const std::string& text);
  void equation(DagNode* lhs, DagNode* rhs) { equations.emplace_back(lhs, rhs); }
  void equation(const std::string& lhs, const std::string& rhs) { equation(parse(lhs), parse(rhs)); }

  // Prepares the sides and computes their solved forms; false when some
  // side has an operator without unification support.
  bool start();
  bool isSolvable() const { return solvable; }
  bool findNextUnifier();

  int getNrVariables() const { return static_cast<int>(variables.size()); }
  // The current unifier's binding of problem variable i.
  DagNode* binding(int i) const { return solution.value(i); }
  const Substitution& getSolution() const { return solution; }
  // "X |-> t, Y |-> u" for the current unifier.
  std::string unifierText() const;
  // Every unifier, as texts.
  std::vector<std::string> allUnifiers();

  UnificationContext& getContext() { return *solvedForm; }
  PendingUnificationStack& getPending() { return pending; }

  void markReachableNodes() override;

private:
  DagNode* parseTerm(const std::string& text, std::size_t& position);

  Module* module;
  SortBdds* sortBdds;
  FreshVariableSource generator;
  std::vector<VariableDagNode*> variables;
  std::vector<std::pair<DagNode*, DagNode*>> equations;
  std::unique_ptr<UnificationContext> solvedForm;
  PendingUnificationStack pending;
  bool solvable = false;
  bool started = false;
  std::unique_ptr<UnifierSortAssignments> sortAssignments;
  Substitution solution;
};

#endif
