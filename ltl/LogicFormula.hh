// The formula graph of an LTL formula in negative normal form: a vector of
// nodes in which every distinct subformula occurs once.
//
// Invariants: no two nodes agree in op and both args; every argument index
// of a node is smaller than the node's own index (nodes are appended after
// their arguments), so the last node made by a translation is its root;
// the vector only grows. Propositions are not held here: an OP_PROP node
// holds the index of its proposition in the caller's proposition set, and
// proposition i is BDD variable i in every automaton built from the
// formula. Lookups scan the nodes linearly; formulas are small.
#ifndef QUIVE_LTL_LOGIC_FORMULA_HH
#define QUIVE_LTL_LOGIC_FORMULA_HH

#include <cstdint>
#include <iosfwd>

#include "foundation/Vector.hh"

class LogicFormula
{
public:
  enum Op
  {
    OP_PROP,
    OP_TRUE,
    OP_FALSE,
    OP_NOT,
    OP_NEXT,
    OP_AND,
    OP_OR,
    OP_UNTIL,
    OP_RELEASE
  };

  struct Node
  {
    std::int16_t op;
    // No temporal operator below (or at) this node.
    std::uint8_t propositional;
    // OP_PROP: proposition index, unused; one-argument operators: argument,
    // -1; OP_TRUE, OP_FALSE: -1, -1; others: left, right.
    std::int32_t args[2];
  };

  // The OP_PROP node of a proposition index, made if absent.
  int makePropVar(int propIndex);
  // The node with these three values, made if absent; arguments an
  // operation does not have are -1.
  int makeOp(int op, int first, int second);

  int getNrNodes() const { return nodes.length(); }
  Op getOp(int nodeNr) const { return static_cast<Op>(nodes[nodeNr].op); }
  int getArg(int nodeNr, int argNr) const { return nodes[nodeNr].args[argNr]; }
  int getPropIndex(int nodeNr) const { return nodes[nodeNr].args[0]; }
  bool isPropositional(int nodeNr) const { return nodes[nodeNr].propositional; }

  // One line per node: its index, a tab and its operation.
  void dump(std::ostream& s) const;

private:
  Vector<Node> nodes;
};

#endif
