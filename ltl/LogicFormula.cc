// Deduplicated construction and the debugging listing of formula graphs.
#include "ltl/LogicFormula.hh"

#include <ostream>

// Builds the formula graph by find-or-append: makePropVar and makeOp scan for a node with the same
// values and append one only when the scan fails, so a repeated request returns the index it got
// before. Callers work bottom up, since an index returned here serves as an argument of later
// calls, and dump lists the nodes in that order.
int
LogicFormula::makePropVar(int propIndex)
{
  int nrNodes = nodes.length();
  for (int i = 0; i < nrNodes; ++i)
    {
      const Node& n = nodes[i];
      if (n.op == OP_PROP && n.args[0] == propIndex)
        return i;
    }
  nodes.append(Node{OP_PROP, true, {propIndex, -1}});
  return nrNodes;
}

int
LogicFormula::makeOp(int op, int first, int second)
{
  int nrNodes = nodes.length();
  // Arguments are compared by position, so the conjunctions of 0 with 1 and of 1 with 0 become two
  // nodes.
  for (int i = 0; i < nrNodes; ++i)
    {
      const Node& n = nodes[i];
      if (n.op == op && n.args[0] == first && n.args[1] == second)
        return i;
    }
  // Derived from the flags stored in the arguments, which must therefore be nodes already. With p
  // at 0 and its negation at 1, their conjunction is propositional.
  bool propositional;
  switch (op)
    {
    case OP_PROP:
    case OP_TRUE:
    case OP_FALSE:
      propositional = true;
      break;
    case OP_NOT:
      propositional = nodes[first].propositional;
      break;
    case OP_AND:
    case OP_OR:
      propositional = nodes[first].propositional && nodes[second].propositional;
      break;
    // OP_NEXT, OP_UNTIL and OP_RELEASE are temporal whatever their arguments are.
    default:
      propositional = false;
      break;
    }
  nodes.append(Node{static_cast<std::int16_t>(op), propositional, {first, second}});
  return nrNodes;
}

void
LogicFormula::dump(std::ostream& s) const
{
  int nrNodes = nodes.length();
  for (int i = 0; i < nrNodes; ++i)
    {
      const Node& n = nodes[i];
      s << i << '\t';
      switch (n.op)
        {
        case OP_PROP:
          s << "prop" << n.args[0];
          break;
        case OP_TRUE:
          s << "True";
          break;
        case OP_FALSE:
          s << "False";
          break;
        case OP_NOT:
          s << "~ " << n.args[0];
          break;
        case OP_NEXT:
          s << "@ " << n.args[0];
          break;
        case OP_AND:
          s << n.args[0] << " /\\ " << n.args[1];
          break;
        case OP_OR:
          s << n.args[0] << " \\/ " << n.args[1];
          break;
        case OP_UNTIL:
          s << n.args[0] << " U " << n.args[1];
          break;
        case OP_RELEASE:
          s << n.args[0] << " R " << n.args[1];
          break;
        }
      s << '\n';
    }
}
