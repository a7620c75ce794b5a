// Narrowing unification: the shared substitution layout, the unsorted
// solutions from the core and their order-sorted unifiers.
#include "search/NarrowingUnificationProblem.hh"

#include "core/DagNode.hh"
#include "core/Module.hh"
#include "core/unification/NarrowingVariableInfo.hh"
#include "core/statements/PreEquation.hh"
#include "core/sorts/Sort.hh"
#include "core/sorts/SortBdds.hh"
#include "core/Symbol.hh"
#include "core/unification/UnificationContext.hh"
#include "core/variable/VariableDagNode.hh"
#include "core/variable/VariableTerm.hh"
#include "search/UnifierSortAssignments.hh"

// Solves one unification over a substitution shared by both sides, then enumerates its sorted
// unifiers. Both constructors go through setUp, which computes the unsorted solved form once and
// leaves open subproblems in pending; findNextUnifier has sortAssignments turn these into unifiers
// in solution. A caller must therefore finish with one unifier before requesting the next.
NarrowingUnificationProblem::NarrowingUnificationProblem(PreEquation* statement,
                                                         DagNode* target,
                                                         NarrowingVariableInfo& dagVariables,
                                                         FreshVariableGenerator* generator,
                                                         int variableFamily)
  : statement(statement),
    statementVariableCount(statement->getNrRealVariables()),
    dagVariables(dagVariables),
    generator(generator),
    variableFamily(variableFamily)
{
  setUp(statement->getModule(), statement->lhsDagForUnification(), target);
}

NarrowingUnificationProblem::NarrowingUnificationProblem(DagNode* lhs,
                                                         DagNode* target,
                                                         NarrowingVariableInfo& dagVariables,
                                                         FreshVariableGenerator* generator,
                                                         int variableFamily)
  : statement(nullptr),
    statementVariableCount(0),
    dagVariables(dagVariables),
    generator(generator),
    variableFamily(variableFamily)
{
  // Without a statement the variable count is 0, so setUp never touches the null statement, and
  // the variables of both dags are found in the term's slots.
  setUp(lhs->symbol()->getModule(), lhs, target);
}

void
NarrowingUnificationProblem::setUp(Module* module, DagNode* lhs, DagNode* target)
{
  firstTermSlot = module->getMinimumSubstitutionSize();
  // With a minimum size of 10 and 3 term variables, these take slots 10 to 12 and slotCount is 13.
  slotCount = firstTermSlot + dagVariables.getNrVariables();
  sortEncoding = module->getSortBdds();
  Vector<Sort*> variableSorts(slotCount);
  // Slots between the two groups keep a null sort, as they stand for no variable.
  for (int i = 0; i < slotCount; ++i)
    variableSorts[i] = nullptr;
  for (int i = 0; i < statementVariableCount; ++i)
    variableSorts[i] = static_cast<VariableTerm*>(statement->index2Variable(i))->getSort();
  for (int i = firstTermSlot; i < slotCount; ++i)
    variableSorts[i] = dagVariables.index2Variable(i - firstTermSlot)->symbol()->getSort();
  sortAssignments = new UnifierSortAssignments(sortEncoding, generator, variableSorts, variableFamily, true);
  solution = new Substitution(slotCount);
  solution->clear(slotCount);
  solvedForm = new UnificationContext(generator, slotCount, variableFamily);
  solvedForm->clear(slotCount);
  // On failure solvable stays false, and findNextUnifier reports no unifier without consulting the
  // sort assignments.
  solvable = lhs->computeSolvedForm(target, *solvedForm, pending);
}

NarrowingUnificationProblem::~NarrowingUnificationProblem()
{
  // The statement, the variable numbering and the generator are only borrowed and must outlive
  // this object.
  delete sortAssignments;
  delete solvedForm;
  delete solution;
}

void
NarrowingUnificationProblem::markReachableNodes()
{
  solution->markBindings();
}

bool
NarrowingUnificationProblem::findNextUnifier()
{
  if (!solvable)
    return false;
  if (sortAssignments->findNextUnifier(pending, started, *solvedForm, *solution))
    return true;
  // Latched, so an exhausted enumeration is not asked again.
  solvable = false;
  return false;
}

int
NarrowingUnificationProblem::getNrFreeVariables() const
{
  return sortAssignments->getNrFreeVariables();
}
