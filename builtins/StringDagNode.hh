// The dag node of a string constant. The bytes live in a Rope held in
// theory word 0, one reference of it owned by the node; every string node
// is flagged CALL_DTOR so that the collector releases that reference when
// it reuses the cell. Nodes are ordered by their bytes as signed
// characters, a proper prefix first.
#ifndef QUIVE_BUILTINS_STRING_DAG_NODE_HH
#define QUIVE_BUILTINS_STRING_DAG_NODE_HH

#include <cstdint>

#include "core/na/NA_DagNode.hh"
#include "foundation/Rope.hh"

class StringSymbol;

class StringDagNode : public NA_DagNode
{
public:
  StringDagNode(StringSymbol* symbol, const Rope& value);
  StringDagNode(StringSymbol* symbol, Rope&& value);
  ~StringDagNode() override;

  const Rope& getValue() const { return *reinterpret_cast<const Rope*>(&theoryWord(0)); }

  std::uint64_t hashValue() override;
  int compareArguments(const DagNode* other) const override;
  void overwriteWithClone(DagNode* old) override;
  DagNode* makeClone() override;

  // Makes the cell `old` a string node holding `value`, keeping only its
  // MARKED bit. `value` may be the rope of the node in `old`: it is taken
  // over before that node is destroyed.
  static StringDagNode* overwrite(DagNode* old, StringSymbol* symbol, Rope value);
  // The hash of a string constant, for terms and dags alike: h = 2h + c
  // over the bytes c as signed characters in 32-bit arithmetic, then
  // h ^ (s >> 16) ^ s * s with s the symbol's hash. Only the last 32 bytes
  // can reach the 32 bits of h, so only they are read.
  static std::uint64_t hash(std::uint64_t symbolHash, const Rope& value);

private:
  Rope& value() { return *reinterpret_cast<Rope*>(&theoryWord(0)); }
};

#endif
