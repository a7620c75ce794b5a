// The dag node of a CUI operator: exactly two arguments.
//
// Theory words 0 and 1 hold the arguments, word 2 the hash value while
// HASH_VALID is set (every change of the arguments clears it). A node owns
// no outside storage. Nodes made by construction and by right-hand sides
// are not normalised; normalizeAtTop brings a node to normal form modulo
// its operator's axioms, either by ordering its arguments or by turning
// the node, in place, into a clone of the surviving argument.
#ifndef QUIVE_THEORIES_CUI_CUI_DAG_NODE_HH
#define QUIVE_THEORIES_CUI_CUI_DAG_NODE_HH

#include "core/DagNode.hh"
#include "theories/free/FreeDagNode.hh"

class CUI_Symbol;

class CUI_DagNode : public DagNode
{
public:
  CUI_DagNode(Symbol* symbol, DagNode* first, DagNode* second) : DagNode(symbol)
  {
    theoryWord(0).node = first;
    theoryWord(1).node = second;
  }

  RawDagArgumentIterator* arguments() override;
  std::uint64_t hashValue() override;
  int compareArguments(const DagNode* other) const override;
  void overwriteWithClone(DagNode* old) override;
  DagNode* makeClone() override;
  DagNode* copyWithReplacement(int argIndex, DagNode* replacement) override;
  DagNode* copyWithRedexReplacements(const Vector<RedexPosition>& redexStack, int first, int count) override;
  void stackArguments(Vector<RedexPosition>& redexStack, int parentIndex, bool respectFrozen) override;
  int computeGroundSubtermSorts() override;
  bool computeTheorySolvedForm(DagNode* other, UnificationContext& solution, PendingUnificationStack& pending) override;
  void insertVariables(NatSet& occurs) override;
  DagNode* instantiate(const Substitution& substitution) override;
  DagNode* instantiateWithEagerCopies(const Substitution& substitution, const Vector<DagNode*>& eagerCopies) override;
  DagNode* instantiateWithReplacement(const Substitution& substitution,
                                      const Vector<DagNode*>* eagerCopies,
                                      int argIndex,
                                      DagNode* replacement) override;
  DagNode* markArguments() override;
  DagNode* copyEagerUnreduced() override;
  void clearCopyPointers() override;

  CUI_Symbol* symbol() const;
  DagNode* getArgument(int i) const { return theoryWord(i).node; }
  DagNode** argumentArray() { return reinterpret_cast<DagNode**>(&theoryWord(0)); }
  void setArgument(int i, DagNode* argument)
  {
    theoryWord(i).node = argument;
    clearFlags(HASH_VALID);
  }
  // Takes the clone flags and the sort of `original`.
  void copyCloneInfoFrom(const DagNode* original) { copyCloneInfo(original, 0); }

  // Brings the node to normal form modulo its operator's axioms; true when
  // it collapsed, and the cell then holds a clone of the surviving
  // argument (flags and sort included), no longer a CUI node.
  bool normalizeAtTop();

  // Rebuilds the cell of `old` in place as a node over the two arguments,
  // running the old node's destructor first when it has one; `old` keeps
  // its MARKED bit and nothing else.
  static CUI_DagNode* overwrite(DagNode* old, Symbol* symbol, DagNode* first, DagNode* second);

  // Unification (CUI_DagNodeUnification.cc). A node whose arguments are
  // variables: each other argument replaced by a fresh variable of its
  // position's kind that is unified with it (a second argument equal to
  // the first takes the first one's variable); the node itself when both
  // are variables already, null when a unification fails.
  DagNode* makePurifiedCopy(UnificationContext& solution, PendingUnificationStack& pending);

private:
  // Overwrites this node with the argument at `position`, or, when that
  // position is lazy and the argument not reduced, with a copy that can be
  // reduced without changing the dags that share the argument.
  void collapseTo(int position);
  // The instance over two arguments of which at least one is new,
  // normalised, and sorted when both are ground.
  DagNode* instanceOver(DagNode* first, DagNode* second) const;
  // The pairing of two nodes of a commutative operator without identity.
  bool unifyWithoutIdentity(CUI_DagNode* other, UnificationContext& solution, PendingUnificationStack& pending);
};

// Iterates over the two arguments of a CUI node, which lie in the cell as
// a free node's inline arguments do.
using CUI_DagArgumentIterator = FreeDagArgumentIterator;

#endif
