// The shared base of the two forms of a dag whose top operator is
// associative and commutative: ACU_DagNode keeps the distinct arguments in
// a sorted array of (dag, multiplicity) pairs, ACU_TreeDagNode in a
// persistent red-black tree. A cell changes between the two forms in place
// and keeps its address.
//
// The theory byte, `argumentForm`, says which form a cell holds and what is
// known of it: FRESH, an array whose pairs may be in any order, repeat a
// dag, hold nested dags of the same operator or the identity (a node
// normalised in place keeps this value; normalising again changes
// nothing); NORMALIZED, an array known to be in normal form; TREE, the tree
// form, which is normalised by construction. Both forms keep the number of
// distinct arguments in the low half of theory word 1.
#ifndef QUIVE_THEORIES_ACU_ACU_BASE_DAG_NODE_HH
#define QUIVE_THEORIES_ACU_ACU_BASE_DAG_NODE_HH

#include <cstdint>

#include "core/DagNode.hh"

class ACU_DagNode;
class ACU_Symbol;
class ACU_TreeDagNode;

// One distinct argument with its multiplicity (at least 1).
struct ACU_Pair
{
  DagNode* dag;
  int multiplicity;
};

class ACU_BaseDagNode : public DagNode
{
public:
  enum ArgumentForm : std::uint8_t
  {
    FRESH = 0,
    NORMALIZED = 1,
    TREE = 2
  };

  ACU_Symbol* symbol() const;
  int getArgumentForm() const { return getTheoryByte(); }
  void setArgumentForm(int form) { setTheoryByte(static_cast<std::uint8_t>(form)); }
  bool isFresh() const { return getTheoryByte() == FRESH; }
  bool isTree() const { return getTheoryByte() == TREE; }
  // Whether the cell holds a normal form: a tree, or an array that keeps
  // the invariant of ACU_DagNode (for checks).
  bool argumentsInNormalForm() const;

  ExtensionInfo* makeExtensionInfo() override;

  // The array length or the tree size.
  int distinctArgumentCount() const { return theoryWord(1).halves[0]; }
  // The node in array form: a tree-form cell is converted in place.
  static ACU_DagNode* ensureArrayForm(DagNode* node);
  // The node in array form when it is one, else null.
  static ACU_DagNode* arrayForm(DagNode* node);

protected:
  ACU_BaseDagNode(Symbol* symbol, int form) : DagNode(symbol) { setTheoryByte(static_cast<std::uint8_t>(form)); }

  void setDistinctArgumentCount(int count) { theoryWord(1).halves[0] = count; }
};

#endif
