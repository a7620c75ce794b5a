// Solving the equations that wait for a theory's own solver, with
// backtracking, then breaking cycles and making the solved form idempotent.
#include "core/unification/PendingUnificationStack.hh"

#include <ostream>

#include "core/unification/CompoundCycleSubproblem.hh"
#include "core/DagNode.hh"
#include "core/Symbol.hh"
#include "core/unification/UnificationContext.hh"
#include "core/unification/UnificationSubproblem.hh"
#include "core/unification/UnificationSubproblemDisjunction.hh"
#include "core/variable/VariableDagNode.hh"
#include "foundation/Diagnostics.hh"

PendingUnificationStack::PendingUnificationStack()
  : theoryTable(1)
{
}

PendingUnificationStack::~PendingUnificationStack()
{
  for (const ActiveSubproblem& a : subproblemStack)
    delete a.subproblem;
}

void
PendingUnificationStack::markReachableNodes()
{
  for (const PendingUnification& p : unificationStack)
    {
      p.lhs->mark();
      p.rhs->mark();
    }
}

void
PendingUnificationStack::push(Symbol* controllingSymbol, DagNode* lhs, DagNode* rhs, bool marked)
{
  int position = unificationStack.length();
  int nrTheories = theoryTable.length();
  int theory = 0;
  while (theory < nrTheories && theoryTable[theory].controllingSymbol != controllingSymbol)
    ++theory;
  if (theory == nrTheories)
    theoryTable.append(Theory{controllingSymbol, -1});
  Theory& t = theoryTable[theory];
  unificationStack.append(PendingUnification{theory, t.firstProblemInTheory, lhs, rhs, marked});
  t.firstProblemInTheory = position;
}

bool
PendingUnificationStack::resolveTheoryClash(DagNode* lhs, DagNode* rhs)
{
  Symbol* left = lhs->symbol();
  Symbol* right = rhs->symbol();
  bool leftCan = left->canResolveTheoryClash();
  bool rightCan = right->canResolveTheoryClash();
  if (leftCan)
    push(rightCan ? nullptr : left, lhs, rhs, true);
  else if (rightCan)
    push(right, rhs, lhs, true);
  else
    return false;
  return true;
}

void
PendingUnificationStack::restoreToMark(int mark)
{
  for (int i = unificationStack.length() - 1; i >= mark; --i)
    {
      const PendingUnification& p = unificationStack[i];
      theoryTable[p.theoryIndex].firstProblemInTheory = p.nextProblemInTheory;
    }
  unificationStack.contractTo(mark);
}

// A branch that would need subproblems nested deeper than the limit, or
// one in which an equation comes back to the theory that is solving it, is
// given up (through identities some theories' algorithms could otherwise
// go on queueing equations for ever); the theory that was to be entered is
// then flagged as incomplete. An equation queued twice for one subproblem
// is given to it once. Control-C ends the search as if it were exhausted.
bool
PendingUnificationStack::solve(bool findFirst, UnificationContext& solution)
{
  if (findFirst)
    {
      if (makeNewSubproblem(solution) == SOLVED)
        return true;
    }
  else if (subproblemStack.empty())
    return false;
  for (;;)
    {
      // Control-C abandons the search.
      if (interrupted)
        return false;
      int top = subproblemStack.length() - 1;
      if (subproblemStack[top].subproblem->solve(findFirst, solution, *this))
        {
          int made = makeNewSubproblem(solution);
          if (made == SOLVED)
            return true;
          findFirst = made == MADE;
        }
      else
        {
          ActiveSubproblem& a = subproblemStack[top];
          delete a.subproblem;
          if (a.theoryIndex != CYCLE_THEORY)
            theoryTable[a.theoryIndex].firstProblemInTheory = a.savedFirstProblem;
          subproblemStack.contractTo(top);
          if (top == 0)
            return false;
          findFirst = false;
        }
    }
}

void
PendingUnificationStack::flagAsIncomplete(Symbol* symbol)
{
  int index = symbol->getIndexWithinModule();
  if (incompleteSymbols.contains(index))
    return;
  incompleteSymbols.insert(index);
  IssueWarning("Unification modulo the theory of operator " << quoted(static_cast<const NamedEntity*>(symbol))
                                                             << " has encountered an instance for which it may not be complete.");
}

void
PendingUnificationStack::dump(std::ostream& s)
{
  s << "\n---theoryTable: index, controllingSymbol, firstProblemInTheory---\n";
  int nrTheories = theoryTable.length();
  for (int i = 0; i < nrTheories; ++i)
    {
      const Theory& t = theoryTable[i];
      s << i << '\t' << static_cast<const NamedEntity*>(t.controllingSymbol) << '\t' << t.firstProblemInTheory << '\n';
    }
  s << "---unificationStack: index, theoryIndex, nextProblemInTheory, unification---\n";
  int nrUnifications = unificationStack.length();
  for (int i = 0; i < nrUnifications; ++i)
    {
      const PendingUnification& p = unificationStack[i];
      s << i << '\t' << p.theoryIndex << '\t' << p.nextProblemInTheory << '\t' << static_cast<const DagNode*>(p.lhs)
        << " =? " << static_cast<const DagNode*>(p.rhs) << '\n';
    }
  s << "---subproblemStack: index, theoryIndex, savedFirstProblem, subproblem ptr---\n";
  int nrSubproblems = subproblemStack.length();
  for (int i = 0; i < nrSubproblems; ++i)
    {
      const ActiveSubproblem& a = subproblemStack[i];
      s << i << '\t' << a.theoryIndex << '\t' << a.savedFirstProblem << '\t'
        << static_cast<const void*>(a.subproblem) << '\n';
    }
  s << '\n';
  s.flush();
}

// Entry 0 (clashes either side could resolve) goes first whatever the
// priorities; otherwise the lowest priority wins, ties going to the theory
// that first received an equation.
int
PendingUnificationStack::chooseTheoryToSolve() const
{
  int chosen = NONE;
  int chosenPriority = 0;
  int nrTheories = theoryTable.length();
  for (int i = 0; i < nrTheories; ++i)
    {
      const Theory& t = theoryTable[i];
      if (t.firstProblemInTheory == -1)
        continue;
      if (t.controllingSymbol == nullptr)
        return i;
      int priority = t.controllingSymbol->unificationPriority();
      if (chosen == NONE || priority < chosenPriority)
        {
          chosen = i;
          chosenPriority = priority;
        }
    }
  return chosen;
}

int
PendingUnificationStack::makeNewSubproblem(UnificationContext& solution)
{
  int chosen = chooseTheoryToSolve();
  if (chosen != NONE)
    {
      Theory& t = theoryTable[chosen];
      if (subproblemStack.length() >= MAX_SUBPROBLEM_DEPTH || recursAlongPath(chosen))
        {
          flagAsIncomplete(t.controllingSymbol != nullptr ? t.controllingSymbol
                                                          : unificationStack[t.firstProblemInTheory].lhs->symbol());
          return TOO_DEEP;
        }
      UnificationSubproblem* subproblem;
      if (t.controllingSymbol == nullptr)
        subproblem = new UnificationSubproblemDisjunction;
      else
        {
          subproblem = t.controllingSymbol->makeUnificationSubproblem(chosen);
          if (subproblem == nullptr)
            fatalInternalError("a theory without a unification solver received a pending unification");
        }
      for (int i = t.firstProblemInTheory; i != -1; i = unificationStack[i].nextProblemInTheory)
        {
          const PendingUnification& p = unificationStack[i];
          if (!occursInList(p, t.firstProblemInTheory, i))
            subproblem->addUnification(p.lhs, p.rhs, p.marked, solution);
        }
      subproblemStack.append(ActiveSubproblem{chosen, t.firstProblemInTheory, subproblem});
      t.firstProblemInTheory = -1;
      return MADE;
    }

  int cycleStart = findCycle(solution);
  if (cycleStart == NONE)
    {
      // Each variable comes after the variables of its binding, so one pass
      // leaves no bound variable in any binding.
      for (int i : variableOrder)
        {
          DagNode* d = solution.value(i);
          if (!d->isGround())
            {
              if (DagNode* instance = d->instantiate(solution))
                solution.bind(i, instance);
            }
        }
      return SOLVED;
    }
  if (subproblemStack.length() >= MAX_SUBPROBLEM_DEPTH)
    {
      flagAsIncomplete(solution.value(cycleStart)->symbol());
      return TOO_DEEP;
    }

  CompoundCycleSubproblem* cycle = new CompoundCycleSubproblem;
  int i = cycleStart;
  do
    {
      if (dynamic_cast<VariableDagNode*>(solution.value(i)) == nullptr)
        cycle->addComponent(i);
      i = variableStatus[i];
    }
  while (i != cycleStart);
  subproblemStack.append(ActiveSubproblem{CYCLE_THEORY, -1, cycle});
  return MADE;
}

// Whether an equation the same as p (the same dags, the same mark) comes
// in the list from `first` before position `stop` (-1: anywhere in it).
bool
PendingUnificationStack::occursInList(const PendingUnification& p, int first, int stop) const
{
  for (int i = first; i != stop && i != -1; i = unificationStack[i].nextProblemInTheory)
    {
      const PendingUnification& q = unificationStack[i];
      if (q.lhs == p.lhs && q.rhs == p.rhs && q.marked == p.marked)
        return true;
    }
  return false;
}

// Whether an equation waiting for the theory is one that an enclosing
// subproblem of the same theory is solving already: its solutions then
// depend on themselves, and the branch could go on queueing the same
// equations for ever.
bool
PendingUnificationStack::recursAlongPath(int theoryIndex) const
{
  for (int i = theoryTable[theoryIndex].firstProblemInTheory; i != -1; i = unificationStack[i].nextProblemInTheory)
    {
      const PendingUnification& p = unificationStack[i];
      for (const ActiveSubproblem& a : subproblemStack)
        {
          if (a.theoryIndex == theoryIndex && occursInList(p, a.savedFirstProblem, -1))
            return true;
        }
    }
  return false;
}

// A depth-first search from each problem variable through the variables of
// the bindings. While a variable is being explored its status is the
// variable explored from it; finished variables are FINISHED and appended
// to variableOrder after everything their binding depends on.
int
PendingUnificationStack::findCycle(UnificationContext& solution)
{
  int nrVariables = solution.getActiveLength();
  variableStatus.resize(nrVariables);
  for (int& s : variableStatus)
    s = UNVISITED;
  variableOrder.contractTo(0);
  int nrProblemVariables = solution.getNrOriginalVariables();
  for (int i = 0; i < nrProblemVariables; ++i)
    {
      int found = findCycleFrom(i, solution);
      if (found != NONE)
        return found;
    }
  return NONE;
}

int
PendingUnificationStack::findCycleFrom(int index, UnificationContext& solution)
{
  int status = variableStatus[index];
  if (status == FINISHED)
    return NONE;
  if (status != UNVISITED)
    return index;
  DagNode* d = solution.value(index);
  if (d == nullptr)
    {
      variableStatus[index] = FINISHED;
      return NONE;
    }
  if (!d->isGround())
    {
      NatSet occurs;
      d->insertVariables(occurs);
      for (int v : occurs)
        {
          variableStatus[index] = v;
          int found = findCycleFrom(v, solution);
          if (found != NONE)
            return found;
        }
    }
  variableStatus[index] = FINISHED;
  variableOrder.append(index);
  return NONE;
}
