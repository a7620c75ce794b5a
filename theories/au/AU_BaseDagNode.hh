// The common base of the two forms of a dag of an associative symbol: the
// flat array (AU_DagNode) and the persistent deque (AU_DequeDagNode). Both
// live in the same collector cell, and a node changes form in place; the
// theory byte of the cell says which form and state the node is in.
#ifndef QUIVE_THEORIES_AU_AU_BASE_DAG_NODE_HH
#define QUIVE_THEORIES_AU_AU_BASE_DAG_NODE_HH

#include <cstdint>

#include "core/DagNode.hh"

class AU_Symbol;

class AU_BaseDagNode : public DagNode
{
public:
  enum Form : std::uint8_t
  {
    // Array form; the arguments are not known to be reduced nor the list
    // to be normalised.
    ARRAY_FRESH = 0,
    // Array form, known normalised with reduced arguments.
    ARRAY_NORMAL = 1,
    // Persistent deque form.
    DEQUE = 2
  };

  explicit AU_BaseDagNode(Symbol* symbol) : DagNode(symbol) {}

  // Defined with AU_DagNode.
  AU_Symbol* symbol() const;
  bool isDeque() const { return getTheoryByte() == DEQUE; }
  bool isFresh() const { return getTheoryByte() == ARRAY_FRESH; }
  bool isNormalArray() const { return getTheoryByte() == ARRAY_NORMAL; }
  void setForm(Form form) { setTheoryByte(form); }
};

#endif
