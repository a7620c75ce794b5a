// A variable in a dag (unification, narrowing, the meta-level). Theory word
// 0 holds the name and the index.
#ifndef QUIVE_CORE_VARIABLE_DAG_NODE_HH
#define QUIVE_CORE_VARIABLE_DAG_NODE_HH

#include "core/DagNode.hh"
#include "core/variable/VariableSymbol.hh"

// Represents a variable as a leaf node with a name that identifies it and an index that selects
// its slot in a substitution. The index can be reassigned, by setIndex or through indexVariables,
// while the name has no setter. Instantiation and followBindingChain go by the index, so it must
// suit the substitution at hand before they are called.
class VariableDagNode : public DagNode
{
public:
  VariableDagNode(Symbol* symbol, int name, int index);

  // The cast is unchecked, so the constructor must be given a VariableSymbol even though it
  // accepts any Symbol.
  VariableSymbol* symbol() const { return static_cast<VariableSymbol*>(DagNode::symbol()); }
  int id() const { return theoryWord(0).halves[0]; }
  int getIndex() const { return theoryWord(0).halves[1]; }
  void setIndex(int index) { theoryWord(0).halves[1] = index; }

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
  bool indexVariables(NarrowingVariableInfo& indices, int baseIndex) override;
  DagNode* markArguments() override;
  DagNode* copyEagerUnreduced() override;
  void clearCopyPointers() override;

  // The last variable of a chain of variable-to-variable bindings.
  VariableDagNode* followBindingChain(const Substitution& substitution);

  // The variable hash in 64 bits; its low 32 bits equal the term's.
  static std::uint64_t variableHash(std::uint32_t k, int name)
  {
    // Widening before the multiplication keeps the high half of the square. For k = 65536 and name
    // 5 the result is 4294967296 ^ 1 ^ 5 = 4294967300.
    std::uint64_t k64 = k;
    return (k64 * k64) ^ (k64 >> 16) ^ static_cast<std::uint64_t>(static_cast<std::int64_t>(name));
  }

private:
  // Overwrites the slot of `variable`, so a caller that still needs its old binding must read it
  // first.
  bool bindVariable(VariableDagNode* variable,
                    VariableDagNode* target,
                    UnificationContext& solution,
                    PendingUnificationStack& pending);
};

#endif
