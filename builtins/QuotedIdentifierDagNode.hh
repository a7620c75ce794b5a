// The dag node of a quoted identifier: its symbol and, in theory word 0,
// the token code of its text without the apostrophe. It owns nothing
// outside its cell. Nodes are ordered by their texts.
#ifndef QUIVE_BUILTINS_QUOTED_IDENTIFIER_DAG_NODE_HH
#define QUIVE_BUILTINS_QUOTED_IDENTIFIER_DAG_NODE_HH

#include "builtins/QuotedIdentifierSymbol.hh"
#include "core/na/NA_DagNode.hh"

class QuotedIdentifierDagNode : public NA_DagNode
{
public:
  QuotedIdentifierDagNode(QuotedIdentifierSymbol* symbol, int idCode);

  int getIdIndex() const { return static_cast<int>(theoryWord(0).integer); }

  std::uint64_t hashValue() override;
  int compareArguments(const DagNode* other) const override;
  void overwriteWithClone(DagNode* old) override;
  DagNode* makeClone() override;

  static std::uint32_t hash(std::uint32_t symbolHash, int idCode);
  // Makes the cell `old` the identifier of `idCode`, keeping its MARKED
  // bit; its sort is left to be computed.
  static QuotedIdentifierDagNode* overwrite(DagNode* old, QuotedIdentifierSymbol* symbol, int idCode);
};

#endif
