// Path-by-path enumeration of satisfying assignments.
#include "foundation/BddAssignmentIterator.hh"

BddAssignmentIterator::BddAssignmentIterator(const Bdd& diagram, int firstVariable, int lastVariable)
  : diagram(diagram),
    firstVariable(firstVariable),
    lastVariable(lastVariable),
    nodeStack(0, lastVariable - firstVariable + 1),
    freeVariables(0, lastVariable - firstVariable + 1),
    firstTime(true)
{
}

void
BddAssignmentIterator::descend(Bdd node)
{
  while (!node.isTrue())
    {
      nodeStack.append(node);
      int variable = bdd_var(node);
      // A diagram that tests a variable beyond the range still gets a
      // well-defined entry for it rather than a write past the vector.
      if (variable >= assignment.length())
        assignment.expandTo(variable + 1);
      Bdd low = bdd_low(node);
      if (low.isFalse())
        {
          assignment[variable] = 1;
          node = bdd_high(node);
        }
      else
        {
          assignment[variable] = 0;
          node = low;
        }
    }
  for (int i = firstVariable; i <= lastVariable; ++i)
    {
      if (assignment[i] == -1)
        {
          assignment[i] = 0;
          freeVariables.append(i);
        }
    }
}

bool
BddAssignmentIterator::nextAssignment()
{
  if (firstTime)
    {
      if (diagram.isFalse())
        return false;
      assignment.resize(lastVariable + 1);
      for (int i = firstVariable; i <= lastVariable; ++i)
        assignment[i] = -1;
      descend(diagram);
      firstTime = false;
      return true;
    }
  // Count up in the free variables.
  for (int i = freeVariables.length() - 1; i >= 0; --i)
    {
      int variable = freeVariables[i];
      if (assignment[variable] == 0)
        {
          assignment[variable] = 1;
          for (int j = i + 1; j < freeVariables.length(); ++j)
            assignment[freeVariables[j]] = 0;
          return true;
        }
    }
  for (int variable : freeVariables)
    assignment[variable] = -1;
  freeVariables.contractTo(0);
  // Backtrack to the deepest node whose high branch is still to be tried.
  for (int k = nodeStack.length() - 1; k >= 0; --k)
    {
      int variable = bdd_var(nodeStack[k]);
      if (assignment[variable] == 0)
        {
          Bdd high = bdd_high(nodeStack[k]);
          if (!high.isFalse())
            {
              assignment[variable] = 1;
              nodeStack.contractTo(k + 1);
              descend(high);
              return true;
            }
        }
      assignment[variable] = -1;
    }
  nodeStack.contractTo(0);
  return false;
}
